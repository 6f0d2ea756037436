#pragma once
// The DSP's host port and command protocol on both buses: the host-port primitives, the
// exchange of a command and of a reply, the PCI mailbox block transfers, the word streams
// of the memory tests and the DSP built-in test. Every wait on the board is bounded and
// ends in a status code (SpStatus), so a silent board cannot hold the program.
#include <cstdint>

#include <QString>

#include "platform/Array.h"

// A box for a board that failed to answer. While a run goes on unattended it is a notice
// that does not wait for its OK: the run marks the point failed and carries on, and a
// modal box would hold it until someone came by.
void BoardFaultBox(const QString& text, int style = 0, const QString& title = {});

// PCI host-port primitives.
void send_HPIA(int32_t address);
void Receive_data_inc(int32_t& value);
// Writes one word at the host-port address and steps the address (PCI).
void Send_data_inc(int32_t value);

// One data word in or out. On the older board `waitSense` 0 waits for the host data flag
// to set after the write, any other value for it to clear.
int16_t receive_data(int32_t& value);
int16_t send_data(int32_t data, int16_t waitSense);

// A command word to the DSP, and the DSP's reply word (left as it was when none comes).
int16_t SendDSP(int32_t command);
int16_t ReceiveDSP(int32_t& reply);

// PCI block transfers through the mailbox buffers; `words` indexes from 0. They return
// SpStatus::DataFlagNotSet when a transfer flag does not change in time.
int16_t Host_To_DSP_Data(const rt::Array<int32_t>& words, int32_t offset, int32_t count, int32_t page);
int16_t DSP_To_Host_Data(rt::Array<int32_t>& words, int32_t offset, int32_t count, int32_t page);

// Word streams into and out of the DSP's memory. They stop at the first word the board
// does not take or give; ReadDSP resizes `words` to at least 0..100 and fills the words
// that did not come with the last word received. Without hardware the card's streams
// touch nothing.
int16_t WriteDSP(const rt::Array<int32_t>& words, int32_t address, int32_t count);
int16_t ReadDSP(rt::Array<int16_t>& words, int32_t address, int32_t count);

// 0 when the DSP's built-in test passed, 1 when it failed or did not answer.
int16_t DSP_BIT();

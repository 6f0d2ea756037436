#pragma once
// The two set-up files of the main window, as values: the procedure file (*.SOP), whose
// items are addressed by their position, and the preset sample file ("Sample.txt", also the
// zeta-potential standard's "zpStd1.DAT" and the remote link's "Setup" body). Both are the
// write form read item by item across lines. No window is read here.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/SeqFile.h"
#include "state/protocol/GridRecord.h"

namespace records {

// Positions, counted from 1 over the whole file, of a procedure file with g active grids.
namespace sop {
constexpr int kMaxItems = 300;     // the reader's table
constexpr int kMaxGrids = 4;       // grids 1..4 of the grid table
constexpr int kMaxGridPoints = 21; // frequencies or gaps of one grid
constexpr int kItemsPerGrid = 29;
constexpr int kSummaryLabel = 32;
constexpr int kGridCount = 33;
inline int GridParamItem(int i) { return 36 + 2 * (i - 1); }
inline int GridStatusItem(int i) { return 37 + 2 * (i - 1); }
inline int SummaryEnd(int g) { return 36 + 2 * g; }  // the empty item that closes line 6
inline int DetailsLabel(int g) { return 37 + 2 * g; }
inline int GridLabel(int g, int i) { return 38 + 2 * g + kItemsPerGrid * (i - 1); }
inline int OptionsLabel(int g) { return 38 + 31 * g; }
inline int ItemCount(int g) { return 45 + 31 * g; }
}  // namespace sop

// One stored field of a grid: its place after the grid's schedule label (P + offset) and
// its member, of whichever width the grid record gives it.
struct GridField {
  int offset;
  int16_t GridRecord::* int16 = nullptr;
  int32_t GridRecord::* int32 = nullptr;
  float GridRecord::* single = nullptr;
};
// The 26 stored fields in file order; the offsets 11 and 20 are the labels between them.
const std::vector<GridField>& GridFields();
// Converts the item to the field's width and stores it; raises as the conversion does and
// then leaves the field as it was.
void SetGridField(GridRecord& grid, const GridField& field, const QString& item);

// Everything a procedure file stores. Check boxes as their state numbers (0, 1, 2 grey).
struct SopSetup {
  QString medium, phase2State, phase2, phase3State, phase3;
  QString weightP2, weightP3, chemicalName, manufacturer, tradeName;
  QString aprioriMean, aprioriExtra, aprioriStDev;
  int16_t aprioriSize = 0;
  int16_t attenuation = 0, conductivity = 0, cvi = 0, impedance = 0, runTA = 0;
  QString titrationProtocol, temperatureProtocol;
  int16_t repeatCount = 0;
  int32_t nomParamStatus = 0;
  // Grids 1..G; G = grids.size(), at most sop::kMaxGrids.
  std::vector<GridRecord> grids;
  int32_t optionsStartup = 0, optionsUser = 0, optionsSecurity = 0, optionsShutDown = 0, optionsTest = 0;
  QString analysisString;
};

// Writes the file whole (see WriteBeside). More than four grids raise Invalid procedure
// call (5) before anything is written.
void WriteSopFile(const QString& path, const SopSetup& s);

// The 18 items of the preset sample file, in their order.
struct SetupValues {
  QString medium, phase2State, phase2, phase3State, phase3, weightP2, weightP3;
  QString aprioriMean, aprioriExtra, aprioriStDev;
  int16_t aprioriSize = 0;
  int16_t attenuation = 0, conductivity = 0, cvi = 0, impedance = 0;
  QString titrationProtocol;
  int16_t runTA = 0;
  int16_t sampleMode = 0;
};
void WriteSetupFile(const QString& path, const SetupValues& s);

// The preset sample file's reader: at most 50 items, 18 of them used.
namespace setup {
constexpr int kMaxItems = 50;
constexpr int kItemCount = 18;
}  // namespace setup

// The items of a file in the write form, in order across line ends, at most `limit` of
// them; `more` tells whether the file holds further items. A missing file raises File not
// found (53).
QStringList ReadItems(const QString& path, int limit, bool* more = nullptr);

// The first item of a preset sample file that its field cannot take, as the operator is
// told of it ("item 11 (chkAprioriSize) is \"7\"; a check box takes 0 or 1"); empty when
// every item fits. Checked: the number of items (18, at most 50 in the reader's table), the
// percentages and sizes as their boxes take them, the check boxes, the sample mode (0..4).
QString SetupItemsProblem(const QStringList& items, bool more);
// The preset sample file's items, checked before anything is restored from them; a file
// whose items do not fit raises Invalid property value (380) with the problem above. Item k
// is at index k - 1. A missing file raises File not found (53).
QStringList ReadSetupItems(const QString& path);

// The first item of a procedure file (items as read, `more` when the reader's table was
// full) that its field cannot take, as the operator is told of it; empty when every item
// the loader restores fits. The grid count is taken as valid here (see its own check).
QString SopItemsProblem(const QStringList& items, bool more);

// Number items as their targets take them: the strict number text (empty or other text
// raises Type mismatch, 13), rounded half to even into 16 or 32 bits or to single
// precision (outside the width raises Overflow, 6).
int16_t ItemInt(const QString& item);
int32_t ItemLng(const QString& item);
float ItemSng(const QString& item);

using rt::BesideName;
using rt::WriteBeside;

}  // namespace records

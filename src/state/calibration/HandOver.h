#pragma once
// The hand-over through which a calibration saves its new constants: the constants editor
// checks every shown constant; with all inside their limits it saves IC to "IC.dat" at once,
// otherwise it opens for the operator to correct and save. The caller has stored its new
// values in IC before. The editor is a window above some of its callers (the gap motor, the
// porous-body panel), so the program's wiring installs it; until then NullConstantsEditor
// stands in and nothing is handed over.

void HandOverConstants();

class ConstantsEditor {
 public:
  virtual ~ConstantsEditor() = default;
  virtual void handOverConstants() = 0;
};

class NullConstantsEditor final : public ConstantsEditor {
 public:
  void handOverConstants() override {}
};

// nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
ConstantsEditor* InstallConstantsEditor(ConstantsEditor* editor);

#include "calibration/HandOver.h"

#include "calibration/frmCalibration.h"
#include "state/calibration/HandOver.h"
#include "core/ErrorReport.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"

void HandOverConstantsToEditor() {
  // An editor left open (by an earlier hand-over, say) holds working values of its own load;
  // saving those would write older values over the caller's, so it takes the changed ones.
  if (frmCalibration* open = ui::Forms::loaded<frmCalibration>()) {
    open->TakeChangedConstants();
    return;
  }
  bool errors = false;
  // The reference loads the editor hidden, and its load checks the constants.
  Step("frmCalibration", "HandOverConstants",
       [&] { errors = ui::Forms::get<frmCalibration>().chkICErrors()->isChecked(); });
  if (errors) {
    ui::Forms::unload<frmCalibration>();
    Step("frmCalibration", "HandOverConstants", [] { ui::Forms::get<frmCalibration>().show(); });
    return;
  }
  Step("frmCalibration", "HandOverConstants", [] {
    frmCalibration& editor = ui::Forms::get<frmCalibration>();
    // A disabled Save ignores a press.
    editor.cmdSave()->setEnabled(true);
    ui::press(editor.cmdSave());
  });
  // A Save that could not write leaves the editor loaded with the values: the operator sees it
  // and may save again, rather than losing them with the hidden window.
  if (frmCalibration* left = ui::Forms::loaded<frmCalibration>()) left->show();
}

namespace {

class ConstantsEditorWindow final : public ConstantsEditor {
 public:
  void handOverConstants() override { HandOverConstantsToEditor(); }
};

}  // namespace

// The gap motor and the porous-body panel sit below the editor they hand over to.
void WireConstantsHandOver() {
  static ConstantsEditorWindow editor;
  InstallConstantsEditor(&editor);
}

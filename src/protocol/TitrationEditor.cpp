#include "protocol/TitrationEditor.h"

namespace {

TitrationEditorMaker& Maker() {
  static TitrationEditorMaker maker;
  return maker;
}
std::unique_ptr<TitrationEditorWindow> gTitProtChem;
std::unique_ptr<TitrationEditorWindow> gTitProtExp;

TitrationEditorWindow* Use(std::unique_ptr<TitrationEditorWindow>& window) {
  if (!window && Maker()) window = Maker()();
  return window.get();
}

}  // namespace

void SetTitrationEditorMaker(TitrationEditorMaker maker) {
  Maker() = std::move(maker);
  ResetTitrationEditorState();
}

TitrationEditorWindow* TitProtChem() { return Use(gTitProtChem); }
TitrationEditorWindow* TitProtExp() { return Use(gTitProtExp); }

void ResetTitrationEditorState() {
  gTitProtChem.reset();
  gTitProtExp.reset();
}

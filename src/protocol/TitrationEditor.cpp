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

namespace {

std::function<void()>& BuretteWindowShow() {
  static std::function<void()> show;
  return show;
}

}  // namespace

void ShowBurettes() {
  if (BuretteWindowShow()) BuretteWindowShow()();
}

void SetBuretteWindowShow(std::function<void()> show) { BuretteWindowShow() = std::move(show); }

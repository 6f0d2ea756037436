/*
 * Keeps one installable maker, the two editor windows made through it at first use, and a borrowed
 * pointer to the burette window. Installing a maker drops both windows, so the next use goes to
 * the new maker.
 */
#include "protocol/TitrationEditor.h"

#include <utility>

namespace {

TitrationEditorMaker& Maker() {
  static TitrationEditorMaker maker;
  return maker;
}
std::unique_ptr<TitrationEditorWindow> gTitProtChem;
std::unique_ptr<TitrationEditorWindow> gTitProtExp;

TitrationEditorWindow* Use(std::unique_ptr<TitrationEditorWindow>& window) {
  // Without a maker the window stays empty and a later call tries again, so callers must test for
  // nullptr.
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

BuretteWindow*& Burettes() {
  static BuretteWindow* window = nullptr;
  return window;
}

}  // namespace

BuretteWindow* InstallBuretteWindow(BuretteWindow* window) { return std::exchange(Burettes(), window); }

void ShowBurettes() {
  static NullBuretteWindow none;
  (Burettes() ? *Burettes() : none).show();
}

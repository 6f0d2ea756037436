/*
 * Connects each content box of the sample frame, and the dispersion density box, to its focus
 * handlers through one table. Every row goes to WireCheckedBox, which puts the box's entry rule in
 * front of the handlers, so they do not run on a refused text. The box must have a rule in
 * BoxInput.cpp, since the lookup raises for a box without one.
 */
#include "platform/Events.h"
#include "platform/Form.h"
#include "sample/BoxInput.h"
#include "sample/ContentBoxes.h"
#include "sample/DispersionChecks.h"

namespace sample {

void WireContentBoxes(ui::Form& w) {
  struct Box {
    MainCtl box;
    void (*got)();
    void (*validate)(bool&);
    void (*lost)();
  };
  // VOLUME_M_3 and WEIGHT_G_3 derive nothing when left.
  const Box boxes[] = {
      {MainCtl::WEIGHT_G_M, &WEIGHT_G_M_GotFocus, nullptr, &WEIGHT_G_M_LostFocus},
      {MainCtl::WEIGHT_G_2, &WEIGHT_G_2_GotFocus, nullptr, &WEIGHT_G_2_LostFocus},
      {MainCtl::WEIGHT_G_3, &WEIGHT_G_3_GotFocus, nullptr, nullptr},
      {MainCtl::Weight_P_M, &Weight_P_M_GotFocus, nullptr, &Weight_P_M_LostFocus},
      {MainCtl::Weight_P_2, &Weight_P_2_GotFocus, &Weight_P_2_Validate, &Weight_P_2_LostFocus},
      {MainCtl::Weight_P_3, &Weight_P_3_GotFocus, &Weight_P_3_Validate, &Weight_P_3_LostFocus},
      {MainCtl::txtWeightFractionTotal, &txtWeightFractionTotal_GotFocus, nullptr, &txtWeightFractionTotal_LostFocus},
      {MainCtl::Total_Volume, &Total_Volume_GotFocus, nullptr, &Total_Volume_LostFocus},
      {MainCtl::Total_Weight, &Total_Weight_GotFocus, nullptr, &Total_Weight_LostFocus},
      {MainCtl::VOLUME_M_M, &VOLUME_M_M_GotFocus, nullptr, &VOLUME_M_M_LostFocus},
      {MainCtl::VOLUME_M_2, &VOLUME_M_2_GotFocus, nullptr, &VOLUME_M_2_LostFocus},
      {MainCtl::VOLUME_M_3, &VOLUME_M_3_GotFocus, nullptr, nullptr},
      {MainCtl::Volume_P_M, &Volume_P_M_GotFocus, nullptr, &Volume_P_M_LostFocus},
      {MainCtl::Volume_P_2, &Volume_P_2_GotFocus, nullptr, &Volume_P_2_LostFocus},
      {MainCtl::Volume_P_3, &Volume_P_3_GotFocus, nullptr, &Volume_P_3_LostFocus},
      {MainCtl::txtDensityDispersion, nullptr, &txtDensityDispersion_Validate, nullptr},
  };
  // A null entry leaves its std::function empty, and WireCheckedBox tests each one before calling
  // it. The entry check itself is wired for every row, so WEIGHT_G_3 is still range-checked on
  // leaving although it has no leave handler.
  for (const Box& b : boxes) {
    BoxHandlers own;
    if (b.got) own.got = b.got;
    if (b.validate) own.validate = b.validate;
    if (b.lost) own.lost = b.lost;
    WireCheckedBox(w, b.box, std::move(own));
  }
}

}  // namespace sample

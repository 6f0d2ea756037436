#pragma once
// The enter, validation and leave handlers of the content boxes of the sample frame.
// Entering a box that holds a value asks before anything is erased; leaving one derives
// what follows from it and hands over to the calculator. Each handler reports a failing
// step with its own procedure text and goes on; the leave handlers of the weights also
// run as plain procedures, from the volume boxes and the file loaders.
namespace ui {
class Form;
}

namespace sample {

// Weight basis.
void WEIGHT_G_M_GotFocus();
void WEIGHT_G_2_GotFocus();
void WEIGHT_G_3_GotFocus();
void Weight_P_M_GotFocus();
void Weight_P_2_GotFocus();
void Weight_P_3_GotFocus();
void txtWeightFractionTotal_GotFocus();
void Weight_P_2_Validate(bool& cancel);
void Weight_P_3_Validate(bool& cancel);
void WEIGHT_G_M_LostFocus();
void WEIGHT_G_2_LostFocus();
void Weight_P_M_LostFocus();
void Weight_P_2_LostFocus();
void Weight_P_3_LostFocus();
void txtWeightFractionTotal_LostFocus();

// Totals and volume basis.
void Total_Volume_GotFocus();
void Total_Weight_GotFocus();
void VOLUME_M_M_GotFocus();
void VOLUME_M_2_GotFocus();
void VOLUME_M_3_GotFocus();
void Volume_P_M_GotFocus();
void Volume_P_2_GotFocus();
void Volume_P_3_GotFocus();
void Total_Volume_LostFocus();
void Total_Weight_LostFocus();
void VOLUME_M_M_LostFocus();
void VOLUME_M_2_LostFocus();
void Volume_P_M_LostFocus();
void Volume_P_2_LostFocus();
void Volume_P_3_LostFocus();

// The focus events of the content boxes and of the dispersion density.
void WireContentBoxes(ui::Form& w);

}  // namespace sample

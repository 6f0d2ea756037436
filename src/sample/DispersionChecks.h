#pragma once
// The two entries that state the dispersed phase's amount at once: its weight percentage
// and the density of the whole dispersion, kept consistent with each other and with the
// rest of the content.
namespace sample {

// Normalises Weight_P_2, derives the dependent percentages from it and, for a medium whose
// intrinsic attenuation is not defined, offers to measure the medium alone. Public: the
// start-up, the file loaders and the remote link run it after restoring the percentage.
void Validate_WFR_BOX();

// Checks a typed dispersion density and turns it into the dispersed phase's density (the
// weight percentage known) or into its weight percentage; never cancels the focus change.
void txtDensityDispersion_Validate(bool& cancel);

}  // namespace sample

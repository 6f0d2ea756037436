// The help texts behind the property captions of the material editor.
#include "database/materials/frmNewMaterial.h"
#include "platform/Prompts.h"

namespace {

// Compares the label name with each known caption in turn and returns its text, or an empty string
// when there is none, which HelpCaption_Click takes as nothing to show. The names must match those
// wired in wireHandlers. Only "Label12" looks at the material type; the other texts are the same
// for all types.
QString HelpText(const QString& label, int shownType) {
  // The comparison is for equality, so "Label10" to "Label14" do not stop here although they begin
  // the same way. The software the text places below is the pycnometer frame, which stands under
  // the property frame.
  if (label == "Label1")
    return "We suggest to use volumetric bottles or Paar instrument for measuring density. For pure liquid this yields "
           "density directly. Density of particles can be calculated from the density of the dispersion using "
           "Pyncnometer software below.";
  if (label == "Label10")
    return "Heat conductivity is not very sensitive to the chemical composition, see the book, pag 23. Value of 1.5 "
           "can "
           "be used as approximation for non-aqueous systems. Value of 6.1 is approximation for aquesous systems.";
  if (label == "Label9")
    return "Heat capacity Cp is not very sensitive to the chemical composition, see the book, pag 23. Value of 1.5 can "
           "be used as approximation for non-aqueoues systems. Value of 4.1 is approximation for aquesous systems.";
  // The range named in the text, 1 to 7, is the numbering that the "Label12" branch relies on when
  // it tests for 1 and 7.
  if (label == "Label2")
    return "Material type is an Index of particular Prototype. It is used in software for selecting appropriate input "
           "parameters and routines for calculating particle size distribution. It varies from 1 to 7 as Integer";
  if (label == "Label8")
    return "Dielectric permittivity can be measured with Rivevodovid instrument, call ZQI for details. Approximate "
           "value for non-polar liquids is 3, alchohol - 35. It is indep[endent on ionic composition of aqueous "
           "solutions";
  // The form this text sends the operator to is again the pycnometer frame. It has fields for two
  // temperatures, with a density of the dispersion at each, which is the second way described
  // here.
  if (label == "Label11")
    return "Thermal expansion coefficient is most complicated to determine for soft particles. We offer two ways to "
           "get "
           "it. The first way is extraction this number from attenuation spectra of the dispersion. Analysis form has "
           "tool for this calculation. Software would bring automatically this tool after first measurement with this "
           "material if you would not change value of this parameter here. You would be able to save it directly to "
           "Materials database. This tool is especially effective if size is known. The second way is using "
           "dispersion density measurement at least two T. Form below helps to make this calculation. Density of "
           "dispersion can be measured either with volumetric bottle or Paar instrument.";
  // One box serves two quantities, so the help depends on the type on show: a fractal number for
  // type 1, a porosity for type 7.
  if (label == "Label12") {
    // By this text, 3 and above selects the solid model and 1 to 2.9 the fractal one, so 2 is
    // enough to switch models.
    if (shownType == 1)
      return "Fractal number 3 and above corresponds to the model of solid particles, even aggregates, with the same "
             "density. Fractal number from 1 to 2.9 corresponds to the fractal particles with internal porosity. Our "
             "study indicates that particle size is little sensitive to the value of the fractal number from this "
             "range. We suggest to use value 2 for forcing software to accept fractal model for describing particles";
    // Here the same box holds a volume fraction between 0.01 and 0.9, so a value that suits type
    // 1, such as 3, is out of range for type 7.
    if (shownType == 7)
      return "Porosity must be between 0.01 and 0.9. It is a volume fraction of liquid that is trapped inside the "
             "particle. You can calculate porosity if you know density of particles including trapped liquid, density "
             "of solid material and density of liquid. Use pyncnometer for this purpose.";
    // For the other types the caption has no help and a click does nothing. That includes 0, the
    // value ShownType starts with.
    return {};
  }
  if (label == "Label13")
    return "Sound speed of the pure liquid can be measured together with intrinsic attenuation using Ostrel acoustic "
           "sensor. Analysis software has provision for saving these parameters to the database after measurement "
           "with pure liquid is finished. We suggest to run 3 measurements and use the second or the third. Results "
           "of the first one could be affected because of unknown sound speed, which becomes known after the first "
           "measurement has finished.";
  // Reached from all three "Label14" captions. The box the text calls attA1 is
  // txtIntrinsicAttenuation(1), captioned "A1" on the form. By the rule given for a newtonian
  // liquid, an attenuation of 20 at 100 MHz would be entered there as 0.2.
  if (label == "Label14")
    return "Intrinsic attenuation can be measured using Quillon acoustic sensor. Analysis software has provision for "
           "saving these parameters to the database after measurement with pure liquid is finished. We suggest to run "
           "3 measurements and use the second or the third. Results of the first one could be affected because of "
           "unknown sound speed, which becomes known after the first measurement has finished. Software would not "
           "allow using this material unless at least value of the box attA1 has been changed, or intrinsic "
           "properties will be measured and stored using Analysis. For newtonian liquid it is attenuation at 100 MHz "
           "divided by 100. Attenuation is defined as product of frequency function by temperature function";
  // The coefficient is a multiplier on the scattering losses, so 1 leaves the theoretical value
  // unchanged.
  if (label == "Label6")
    return "Scattering coefficient is empirical parameter that scales scattering losses. It is stored in Material Db "
           "field *Scattering coefficient* (Cation Z). Value 1 corresponds to the Rayeleigh-Morse theory. There is a "
           "tool in Analysis allowing calculating this parameter for known size. It opens automatically after first "
           "measurement if you defined material as Large particles and do not modify scattering coefficient here. "
           "Definition of particle material as Large particles would run automatically a special routine in Analysis "
           "for sizes above 10 microns";
  if (label == "Label7")
    return "This is microscopic viscosity, which might differ substantually from macroscopic viscosity for "
           "non-newtonian liquid. For newtonian liquid, when attenuation is linerar function of frequency, we can "
           "estimate viscosity from attenuation using a special tool on Analysis form. The only one reliable way to "
           "determine appropriate viscosity of non-newtonian liquid at 100 MHz is measuring dispersion with known "
           "size. Then, one can change viscosity in steps intil size calculated from attenuation would coinside with "
           "expected size. In the case of polymeric solutions, one should use viscosity of underlying liquid if size "
           "of particles is less than size of polymer chains. It might be orders of magnitude less than macroscopic "
           "viscosity of polymeric liquid";
  // A label without a text ends here, so a caption wired without a matching branch above stays
  // silent instead of opening an empty box.
  return {};
}

}  // namespace

// Passes ShownType as it is at the moment of the click, so the "Label12" help follows the material
// type without any rewiring when another row is shown.
void frmNewMaterial::HelpCaption_Click(const QString& label) {
  const QString text = HelpText(label, ShownType);
  // The empty string is the only signal for no help. The box offers just OK, so there is no answer
  // to evaluate, and nothing in the editor's state changes.
  if (!text.isEmpty()) prompts::MsgBox(text, prompts::OKOnly);
}

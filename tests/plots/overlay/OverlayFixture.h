#pragma once
// One theory's window on its own: its parameters, its variables and the plot's abort, with
// the scripted operator of the application's fixture answering its boxes.
#include <gtest/gtest.h>

#include "platform/Prompts.h"
#include "plots/overlay/OverlayTheory.h"
#include "support/Fixture.h"

class OverlayTest : public AppTest {
 protected:
  plots::OverlayInputs p;
  plots::OverlayState s;
  plots::PlotAbort abort;
  plots::Overlay o{p, s, abort};

  // Water-like medium and a dense particle at 25 C, no thermal or intrinsic terms.
  void plainPhases(float phi = 0.1f) {
    p.rho_m = 1;
    p.rho_p = 2.5f;
    p.c_m = p.c_p = p.c_s = 1.5e5f;
    p.nu_m = 0.01f;
    p.vol_fraction = phi;
    p.rho_s = phi * p.rho_p + (1 - phi) * p.rho_m;
    p.sample_temp = 25;
    p.plot_type = 1;
  }

  // The texts of the boxes asked since `from`.
  std::vector<QString> boxes(size_t from = 0) const {
    std::vector<QString> texts;
    for (size_t i = from; i < op->asked().size(); ++i)
      texts.push_back(op->asked()[i].title + ": " + op->asked()[i].text);
    return texts;
  }
};

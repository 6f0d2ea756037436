/*
 * Before each test it points the program's globals at a freshly seeded database and wires the Data
 * View with its after-measurement windows; the teardown unloads the forms before it takes that
 * wiring off.
 */
#pragma once
// The Data View wired as the program wires it, over a small database of today's records.
#include <gtest/gtest.h>

#include "analysis/deconvolution.h"
#include "core/CoreState.h"
#include "database/dataview/frmHFlexgrid.h"
#include "database/dataview/DataViewFixture.h"
#include "main/DataViewWiring.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "run/frmSetAfterMeasurement.h"
#include "support/Fixture.h"
#include "support/AfterMeasurementSlots.h"

class DataViewWindowFixture : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gDatabasePath = paths::DataFolder() + "ZQ_aco.mdb";
    dvfixture::Create(gDatabasePath);
    gAccessFormat = "Access 2000";
    gModelCode = "Y0";
    WireDataView();
    afterMeasurement.view = &DataViewSlot();
    afterMeasurement.install();
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    afterMeasurement.remove();
    deconvolution::InstallDataViewSearcher(nullptr);
    AppTest::TearDown();
  }
  // The first call loads the window, which searches at once, so data and globals must be ready
  // before it.
  static frmHFlexgrid& open() { return ui::Forms::get<frmHFlexgrid>(); }
  TestAfterMeasurementWindows afterMeasurement;
};

/*
 * Gives sample tests a running main window and a way to put materials into its lists. A test
 * describes a material as a MaterialRow, addMaterial writes it to the Materials table, and choose
 * sets the state of a phase, has the sample code refill that phase's list and picks the material.
 * Materials therefore have to be written before they are chosen. Controls are reached by the names
 * an operator reads, which named() turns into a MainCtl.
 */
#pragma once
// The main window after a demo start-up, on a fresh main database whose materials each
// test writes, with the state lists filled as the start-up fills them.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/MainByName.h"
#include "core/CoreState.h"
#include "db/Database.h"
#include "db/DatabaseTestSupport.h"
#include "main/frmExpProt.h"
#include "platform/Events.h"
#include "platform/Form.h"
#include "sample/SampleControls.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleState.h"
#include "support/MainWindowFixture.h"

// The defaults describe a complete material, so a test sets only what matters to it. The QVariant
// fields can also be left without a value, which a double cannot express.
struct MaterialRow {
  QString name;
  double freezing = 0, boiling = 100;
  int rank = 4;
  QVariant densityCode = 1;
  double densityCo = 1, densityC1 = 0, densityC2 = 0, densityC3 = 0;
  QVariant densityTr = 25;
  QVariant speedCode = 1;
  double speedCo = 1500, speedC1 = 0, speedC2 = 0, speedC3 = 0;
  QVariant speedTr = 25;
  double dielectric = 80;
  QVariant attenuationDefined = 1;
  double anionZ = 0;
  double a0 = 0, a1 = 0, a2 = 0;
};

class SampleTest : public MainWindowTest {
 protected:
  // The base fixture comes first, then the window, and only then is gDatabasePath pointed at the
  // new file in the data folder.
  void SetUp() override {
    MainWindowTest::SetUp();
    main_ = &startMain();
    gDatabasePath = dataFolder() + "sample.mdb";
    db_ = NewSchemaDatabase(gDatabasePath);
    for (const char* list : {"PH_M_C", "PH_2_C", "PH_3_C"})
      main_->ctl<QComboBox>(list)->addItems({"Liquid", "Solid", "Gas"});
  }
  // Drops the connection before the base fixture cleans up, so the database is no longer held open
  // from here.
  void TearDown() override {
    db_.reset();
    MainWindowTest::TearDown();
  }

  frmExpProt& w() { return *main_; }
  db::Connection& database() { return *db_; }

  // Names and values are paired by position, so a new column needs its value at the same place in
  // both lists. The uneven spaces in the column names, as in "Boiling  Tr", belong to the names.
  void addMaterial(const MaterialRow& m) {
    db::InsertRow(*db_, "Materials",
                  {"Name", "Freezing Tr", "Boiling  Tr", "Rank", "Density Formula", "Density  Co", "Density  C1",
                   "Density  C2", "Density  C3", "Density  Tr", "S_Speed Formula", "S_Speed  Co", "S_Speed  C1",
                   "S_Speed  C2", "S_Speed  C3", "S_Speed  Tr", "Diel_Per  Co", "Attenuation Err", "Anion Z",
                   "Attenuation  Ao", "Attenuation  A1", "Attenuation  A2"},
                  {m.name, m.freezing, m.boiling, m.rank, m.densityCode, m.densityCo, m.densityC1, m.densityC2,
                   m.densityC3, m.densityTr, m.speedCode, m.speedCo, m.speedC1, m.speedC2, m.speedC3, m.speedTr,
                   m.dielectric, m.attenuationDefined, m.anionZ, m.a0, m.a1, m.a2});
  }

  QComboBox* list(const char* name) { return w().ctl<QComboBox>(name); }
  QString text(const char* name) { return sample::Text(named(name)); }
  void setText(const char* name, const QString& t) { sample::SetText(named(name), t); }
  // The scripts name the controls as the operator reads them.
  static MainCtl named(const char* name) { return Named(QString::fromUtf8(name)); }
  QStringList entries(const char* name) {
    QStringList out;
    for (int i = 0; i < list(name)->count(); ++i) out << list(name)->itemText(i);
    return out;
  }
  // Chooses the state, refills the list and chooses the material, as the set-up loaders do.
  void choose(const char* listName, const QString& state, const QString& material) {
    // "Medium" gives M and "phase_2" gives 2, which leads to the state lists PH_M_C and PH_2_C.
    // Any name that ends in neither is refilled as phase 3.
    const QString suffix = QString(listName) == "Medium" ? "M" : QString(listName).right(1);
    setText(("PH_" + suffix + "_C").toUtf8().constData(), state);
    if (suffix == "M") sample::medium_dropdown();
    else if (suffix == "2") sample::phase_2_DropDown();
    else sample::phase_3_DropDown();
    setText(listName, material);
  }
  // A medium and a dispersed phase, as a two-phase sample starts.
  void twoPhase(const MaterialRow& medium, const MaterialRow& phase) {
    // Both rows are stored before the first list is refilled. Phase 3 is set to " none", with its
    // leading space, so that only two phases take part.
    addMaterial(medium);
    addMaterial(phase);
    choose("phase_3", "Solid", " none");
    choose("Medium", "Liquid", medium.name);
    choose("phase_2", "Solid", phase.name);
  }

 private:
  // Points to the window that startMain() returns by reference; this class does not own it, and
  // w() may be used only after SetUp.
  frmExpProt* main_ = nullptr;
  std::unique_ptr<db::Connection> db_;
};

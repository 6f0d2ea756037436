#pragma once
// The main window's configuration for the user's rights and the options, which the log-in
// and the options dialogs run after a change of either. The wiring installs the window's
// own; tests install one that records the calls.
class MainConfiguration {
 public:
  virtual ~MainConfiguration() = default;
  virtual void configureForm() = 0;
};

// Nothing is configured.
class NullMainConfiguration final : public MainConfiguration {
 public:
  void configureForm() override {}
};

// nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
MainConfiguration* InstallMainConfiguration(MainConfiguration* configuration);
// The installed one, or the stand-in.
MainConfiguration& InstalledMainConfiguration();
// The main window's own: its configureForm when it is loaded (RunMainConfigureForm).
MainConfiguration& TheMainConfiguration();

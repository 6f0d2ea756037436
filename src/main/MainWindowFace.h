#pragma once
// The main window's side of the face the subsystems see (core/MainFace.h): it answers over
// whichever window is loaded under the main window's name.
namespace mainface {
class Window;
}

mainface::Window& MainWindowFace();

#pragma once

namespace korvane {

class ApiController;
class DarkLightController;
class Navigator;
class Notifier;

// What every page is handed: the run-long controllers and the window's navigation and notices.
struct AppContext
{
    ApiController &api;
    DarkLightController &theme;
    Navigator &navigator;
    Notifier &notifier;
};

} // namespace korvane

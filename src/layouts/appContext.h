#pragma once

namespace korvane {

class ApiController;
class Confirmer;
class DarkLightController;
class Navigator;
class Notifier;

// What every page is handed: the run-long controllers and the window's navigation, notices
// and confirmations.
struct AppContext
{
    ApiController &api;
    DarkLightController &theme;
    Navigator &navigator;
    Notifier &notifier;
    Confirmer &confirmer;
};

} // namespace korvane

/*
 * Gives the light palette through one static call, without instances.
 */
#pragma once

#include "colors/themaColor.h"

namespace korvane {

class LightTheme
{
public:
    LightTheme() = delete;
    static ThemeData themeData();
};

} // namespace korvane

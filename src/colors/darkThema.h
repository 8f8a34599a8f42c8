/*
 * Gives the dark palette through one static call, without instances.
 */
#pragma once

#include "colors/themaColor.h"

namespace korvane {

class DarkTheme
{
public:
    DarkTheme() = delete;
    static ThemeData themeData();
};

} // namespace korvane

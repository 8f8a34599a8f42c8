// Added to the layer's set for the tests.
#pragma once

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Precompiled for every target that links korvane_core: the heavy third-party headers nearly
// every translation unit reaches through core/json.h, the controllers and the rules. Only
// headers from outside the tree belong here, so an edit of ours never rebuilds the header.
#pragma once

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

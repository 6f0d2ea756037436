#pragma once
// The controls each file still names across its folder's frames, each to be asked of the
// frame's owner in values instead; the list only shrinks.
#include <QMap>
#include <QString>
#include <QStringList>

inline QMap<QString, QStringList> StillReachedAcross() { return {}; }

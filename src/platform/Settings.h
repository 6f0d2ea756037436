#pragma once
// The per-user settings store: text values by application, section and key, matched
// without regard to letter case. No key is ever deleted and no section is listed.
//
// The file holds "name=value" lines under "[App/Section]" headers. A value is the text after
// the first "=", whole: no quotes, lists, escapes or comments. The one exception is what the
// store itself must write: a value holding a line break (or starting with "%%") is written
// as "%%" followed by the value with "%", CR and LF as "%25", "%0D" and "%0A". A line the
// store cannot read stays in the file as it is. Files of earlier versions ("[App]" with
// "Section\Name" lines in QSettings' INI form) still read; a key saved again moves to its
// "[App/Section]" header.
#include <QString>

namespace settings {

// The file behind the store: $OSTREL_SETTINGS_FILE, else the per-user configuration file.
QString StoreFile();
// The stored text, or `defaultText` when the key does not exist (an empty stored value
// gives the empty text).
QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultText);
// Replaces the value in place or adds the key; every other line of the file is kept byte for
// byte. The file is replaced whole or not at all; a failure raises ErrPathFileAccess.
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
bool HasSetting(const QString& app, const QString& section, const QString& key);

}  // namespace settings

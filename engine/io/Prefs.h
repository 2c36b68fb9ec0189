// The player's preference store as component code sees it. The game never
// deletes keys; the engine commits what changed at the end of each frame.
#pragma once

#include <string>

namespace eng::Prefs {

int getInt(const std::string& key);     // absent: 0
float getFloat(const std::string& key); // absent: 0.0
float getFloat(const std::string& key, float defaultValue);
std::string getString(const std::string& key); // absent: ""
bool hasKey(const std::string& key);
void setInt(const std::string& key, int value);
void setFloat(const std::string& key, float value);
void setString(const std::string& key, const std::string& value);

} // namespace eng::Prefs

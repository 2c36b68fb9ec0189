// The player's preference store as component code sees it. The game never
// deletes keys; the engine commits what changed at the end of each frame.
#pragma once

#include <string>
#include <string_view>

namespace eng::Prefs {

// A stored preference of one value type, named once where the game declares it.
template <class T> struct Key { std::string_view name; };

int get(Key<int> key);                             // absent: 0
float get(Key<float> key, float defaultValue = 0); // absent: defaultValue
std::string get(Key<std::string> key);             // absent: ""
void set(Key<int> key, int value);
void set(Key<float> key, float value);
void set(Key<std::string> key, const std::string& value);

int getInt(const std::string& key);     // absent: 0
float getFloat(const std::string& key); // absent: 0.0
float getFloat(const std::string& key, float defaultValue);
std::string getString(const std::string& key); // absent: ""
bool hasKey(const std::string& key);
void setInt(const std::string& key, int value);
void setFloat(const std::string& key, float value);
void setString(const std::string& key, const std::string& value);

} // namespace eng::Prefs

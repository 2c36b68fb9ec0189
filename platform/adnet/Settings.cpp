/*
 * Turns the settings file into a Settings value that starts as all defaults and is overwritten key
 * by key. readSettings walks the root object and passes each known key's value, with its JSON
 * pointer and target field, to a Reader method that checks it before assigning. A rejected value
 * leaves its field as it was and adds a line to the caller's problem list, so one bad key does not
 * stop the others.
 */
#include "platform/adnet/Settings.h"

#include "engine/io/JsonText.h"
#include "platform/adnet/Files.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace adnet {

namespace {

using Json = nlohmann::json;

// Quoted in the unknown-key message. It must name the same keys as the comparisons in
// readSettings, or the hint misleads the user.
constexpr std::string_view kKnownKeys = "adapters, consentError, consentStatus, fill, "
                                        "formError, formRequired, initOk, initTimeSeconds, "
                                        "loadTimeSeconds";

// One JSON pointer token, escaped as RFC 6901 asks.
std::string pointerToken(const std::string& key) {
    // Escapes go into a new string in a single pass, so the ~ of an inserted escape is not escaped
    // again: "a/b~c" becomes "a~1b~0c".
    std::string out;
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// Checks single values and words the complaints. On entry the out argument of a read method holds
// the default, which also supplies the fallback text of most messages, so it is assigned only once
// the value has passed. The problem list is held by reference and must outlive the reader.
class Reader {
public:
    Reader(const std::filesystem::path& file, std::vector<std::string>& problems)
        : file_(file.string()), problems_(problems) {}

    void problem(const std::string& pointer, std::string_view what) {
        // The whole document has the empty pointer; say nothing for it.
        problems_.push_back(file_ + ": " + (pointer.empty() ? "" : pointer + ": ") +
                            std::string(what));
    }

    void expected(const std::string& pointer, std::string_view what, const Json& got,
                  std::string_view fallback) {
        problem(pointer, "expected " + std::string(what) + ", got " + eng::jsonSnippet(got) +
                             "; using " + std::string(fallback));
    }

    void readBool(const std::string& pointer, const Json& value, bool& out) {
        if (value.is_boolean()) {
            out = value.get<bool>();
        } else {
            expected(pointer, "true or false", value,
                     std::string("the default ") + (out ? "true" : "false"));
        }
    }

    void readSeconds(const std::string& pointer, const Json& value, double& out) {
        // The type test comes first because get<double> throws on a string, for instance. 0 is
        // accepted and -0.5 is not.
        if (value.is_number() && value.get<double>() >= 0) {
            out = value.get<double>();
        } else {
            // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
            std::ostringstream fallback;
            fallback << "the default " << out;
            expected(pointer, "a number of seconds >= 0", value, fallback.str());
        }
    }

    void readText(const std::string& pointer, const Json& value, std::string& out) {
        if (value.is_string()) {
            out = value.get<std::string>();
        } else {
            expected(pointer, "a string", value, "the default \"" + out + "\"");
        }
    }

    void readConsentStatus(const std::string& pointer, const Json& value, ConsentStatus& out) {
        if (value.is_string()) {
            // A string that names no status falls through to the same complaint as a value of
            // another type.
            if (auto status = consentStatusFromName(value.get<std::string>())) {
                out = *status;
                return;
            }
        }
        expected(pointer, "one of \"undetermined\", \"not-required\", \"required\", \"obtained\"",
                 value, "the default \"" + std::string(name(out)) + "\"");
    }

    void readAdapters(const std::string& pointer, const Json& value,
                      std::map<std::string, AdapterState>& out) {
        if (!value.is_object()) {
            expected(pointer, "an object of adapter name -> \"ready\" or \"not-ready\"", value,
                     "the default adapters");
            return;
        }
        // Collected apart and moved into place at the end, so the listed adapters replace the
        // defaults instead of joining them. An empty object therefore leaves no adapters, and so
        // does one whose entries are all rejected.
        std::map<std::string, AdapterState> adapters;
        for (const auto& [adapter, state] : value.items()) {
            const std::string at = pointer + "/" + pointerToken(adapter);
            // Comparing a JSON value with a string yields false for other types, so a number or
            // null reaches the complaint without throwing.
            if (state == "ready") {
                adapters[adapter] = AdapterState::Ready;
            } else if (state == "not-ready") {
                adapters[adapter] = AdapterState::NotReady;
            } else {
                expected(at, "\"ready\" or \"not-ready\"", state, "nothing: adapter left out");
            }
        }
        out = std::move(adapters);
    }

private:
    std::string file_;
    std::vector<std::string>& problems_;
};

} // namespace

Settings readSettings(const std::filesystem::path& file, std::vector<std::string>& problems) {
    Settings settings;
    Reader reader(file, problems);
    std::string whyNot;
    const std::optional<Json> document = detail::readDataFile(file, whyNot);
    if (!document) {
        // An empty whyNot means there is no file, which is a normal way to ask for the defaults,
        // so nothing is reported.
        if (!whyNot.empty()) {
            reader.problem("", whyNot + "; using the defaults");
        }
        return settings;
    }
    const Json& root = *document;
    if (!root.is_object()) {
        reader.expected("", "a JSON object", root, "the defaults");
        return settings;
    }
    for (const auto& [key, value] : root.items()) {
        // Only the messages use the escaped pointer; the comparisons below need the raw key.
        const std::string pointer = "/" + pointerToken(key);
        if (key == "initOk") {
            reader.readBool(pointer, value, settings.initOk);
        } else if (key == "fill") {
            reader.readBool(pointer, value, settings.fill);
        } else if (key == "loadTimeSeconds") {
            reader.readSeconds(pointer, value, settings.loadTimeSeconds);
        } else if (key == "initTimeSeconds") {
            reader.readSeconds(pointer, value, settings.initTimeSeconds);
        } else if (key == "consentStatus") {
            reader.readConsentStatus(pointer, value, settings.consentStatus);
        } else if (key == "consentError") {
            reader.readText(pointer, value, settings.consentError);
        } else if (key == "formError") {
            reader.readText(pointer, value, settings.formError);
        } else if (key == "formRequired") {
            reader.readBool(pointer, value, settings.formRequired);
        } else if (key == "adapters") {
            reader.readAdapters(pointer, value, settings.adapters);
        } else {
            reader.problem(pointer,
                           "unknown key (known keys: " + std::string(kKnownKeys) + "); ignored");
        }
    }
    return settings;
}

} // namespace adnet

/*
 * Reads a text of timed input events into a list sorted by frame, which can then be asked for one
 * frame at a time. Load fetches the file and leaves the work to Parse, which splits each line into
 * words, checks the frame number first and then the words its event kind needs. The first bad line
 * ends parsing with no script at all, so a caller never runs half a file. Add puts in further
 * events without breaking the order.
 */
#include "platform/core/InputScript.h"

#include "platform/core/Assets.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace rs {
namespace {

bool ParseNumber(const std::string& text, float& out) {
    try {
        size_t used = 0;
        out = std::stof(text, &used);
        // The whole word has to be a number: "12px" stops after 2 of 4 characters and fails. stof
        // also accepts "inf" and "nan", which the finite check turns away; no number at all, or
        // one too large, throws and ends in the catch.
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool OneOf(const std::string& word, std::initializer_list<const char*> options) {
    return std::any_of(options.begin(), options.end(), [&](const char* o) { return word == o; });
}

} // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& fileName,
                                              std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Reads the line and its number by reference, so each message names the line being parsed at
    // that moment.
    auto fail = [&](const std::string& message) {
        error = fileName + ":" + std::to_string(number) + ": " + message + ": \"" + line + "\"";
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        // Without a '#' find gives npos and substr keeps the whole line. The cut comes before
        // anything else, so an object path cannot contain '#'.
        std::string content = line.substr(0, line.find('#'));
        std::istringstream words(content);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        InputEvent event;
        event.line = number;
        try {
            size_t used = 0;
            const long long frame = std::stoll(w[0], &used);
            if (used != w[0].size() || frame < 0) {
                return fail("a line starts with a frame number (0 or more)");
            }
            event.frame = frame;
        } catch (...) {
            // stoll throws for a word that is no number and for one beyond the range of long long;
            // both get the same message as a negative frame.
            return fail("a line starts with a frame number (0 or more)");
        }
        if (w.size() < 2) {
            return fail("missing event");
        }
        const std::string& kind = w[1];
        auto position = [&](size_t at) -> bool {
            // The exact count also rejects extra words: with `at` 3, a touch or mouse line has
            // five words, no more and no fewer.
            return w.size() == at + 2 && ParseNumber(w[at], event.position.x) &&
                   ParseNumber(w[at + 1], event.position.y);
        };
        if (kind == "touch") {
            event.kind = InputEvent::Kind::Touch;
            if (w.size() < 3 || !OneOf(w[2], {"began", "moved", "stationary", "ended", "canceled"})) {
                return fail("touch needs began, moved, stationary, ended or canceled");
            }
            event.action = w[2];
            if (!position(3)) {
                return fail("touch needs a position <x> <y>");
            }
        } else if (kind == "mouse") {
            event.kind = InputEvent::Kind::Mouse;
            if (w.size() < 3 || !OneOf(w[2], {"down", "held", "up"})) {
                return fail("mouse needs down, held or up");
            }
            event.action = w[2];
            if (!position(3)) {
                return fail("mouse needs a position <x> <y>");
            }
        } else if (kind == "key") {
            event.kind = InputEvent::Kind::Key;
            // None is also the answer for an unknown name, so a script cannot name the key "None".
            if (w.size() != 3 || Input::KeyFromName(w[2]) == KeyCode::None) {
                return fail("key needs a key name (A-Z, 0-9, F1-F12, Space, Return, Escape, …)");
            }
            event.key = Input::KeyFromName(w[2]);
        } else if (kind == "focus") {
            event.kind = InputEvent::Kind::Focus;
            if (w.size() != 3 || !OneOf(w[2], {"lost", "gained"})) {
                return fail("focus needs lost or gained");
            }
            event.action = w[2];
        } else if (kind == "pause") {
            event.kind = InputEvent::Kind::Pause;
            if (w.size() != 3 || !OneOf(w[2], {"on", "off"})) {
                return fail("pause needs on or off");
            }
            event.action = w[2];
        } else if (kind == "quit") {
            event.kind = InputEvent::Kind::Quit;
            if (w.size() != 2) {
                return fail("quit takes nothing more");
            }
        } else if (kind == "press") {
            event.kind = InputEvent::Kind::Press;
            // The path is cut from the line rather than taken from the words, so its spaces
            // survive: "12 press Menu/Play Button" gives "Menu/Play Button". The first "press" is
            // the event word, as only the checked number stands before it.
            const size_t at = content.find("press");
            std::string path = content.substr(at + 5);
            path.erase(0, path.find_first_not_of(" \t"));
            // On a blank rest find_last_not_of gives npos, and npos + 1 is 0, so everything is
            // erased and the empty check catches it. The \r goes too, for files with Windows line
            // ends.
            path.erase(path.find_last_not_of(" \t\r") + 1);
            if (path.empty()) {
                return fail("press needs an object path");
            }
            event.path = path;
        } else {
            return fail("unknown event \"" + kind + "\"");
        }
        script.events_.push_back(std::move(event));
    }
    // Lines may come in any frame order; the stable sort keeps file order among events of one
    // frame, so a down stays ahead of its up.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::string readError;
    const auto text = Assets::ReadFile(path, readError);
    if (!text) {
        error = "input script: " + readError;
        return std::nullopt;
    }
    return Parse(*text, path, error);
}

// The pointers lead into the script's own list: they hold only until the next Add and while the
// script lives.
std::vector<const InputEvent*> InputScript::EventsAt(int64_t frame) const {
    std::vector<const InputEvent*> result;
    for (const InputEvent& e : events_) {
        if (e.frame == frame) {
            result.push_back(&e);
        }
    }
    return result;
}

void InputScript::Add(InputEvent event) {
    // Finds the first later frame, so the new event goes behind those of its own frame: with
    // frames 1, 3, 3, 5, another 3 lands just before the 5.
    const auto at = std::upper_bound(events_.begin(), events_.end(), event.frame,
                                     [](int64_t f, const InputEvent& e) { return f < e.frame; });
    events_.insert(at, std::move(event));
}

} // namespace rs

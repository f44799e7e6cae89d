#include "keyboard_input.h"

#include "files/printable_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

const char* const KeyboardUsage =
    "  --type TEXT      types TEXT on the machine's keyboard, SHIFT where a character needs it;\n"
    "                   \\n is Enter, \\\\ a backslash; each key is held 60 ms, then 60 ms up\n"
    "                   (SHIFT adds 40 ms). The first --type starts at 1500 ms, each further\n"
    "                   one where the one before ended\n"
    "  --type-at MS     the next --type starts at MS emulated milliseconds\n"
    "  --key NAME[@MS][+HOLD]\n"
    "                   presses one host key: at MS, or without @MS next in the typing; held\n"
    "                   HOLD ms (60 by default). Names: A-Z, 0-9, F1-F12, Up, Down, Left,\n"
    "                   Right, KP0-KP9, Enter, Space, Tab, Backspace (BREAK), Escape, Insert,\n"
    "                   Delete, Home, End, PageUp, PageDown, Shift, RightShift, Ctrl,\n"
    "                   RightCtrl, BackQuote, Minus, Equals, LeftBracket, RightBracket,\n"
    "                   Backslash, Semicolon, Quote, Comma, Period, Slash; Shift-NAME holds\n"
    "                   SHIFT with the key. F10 ends the run, F11 resets the machine\n";

namespace {

using K = HostKey;

struct KeyName {
    std::string_view name;
    HostKey key;
};

// The keys beside letters, digits, function keys and the keypad's digits.
constexpr KeyName KeyNames[] = {
    {"up", K::Up},
    {"down", K::Down},
    {"left", K::Left},
    {"right", K::Right},
    {"enter", K::Enter},
    {"space", K::Space},
    {"tab", K::Tab},
    {"backspace", K::Backspace},
    {"escape", K::Escape},
    {"insert", K::Insert},
    {"delete", K::Delete},
    {"home", K::Home},
    {"end", K::End},
    {"pageup", K::PageUp},
    {"pagedown", K::PageDown},
    {"shift", K::LeftShift},
    {"rightshift", K::RightShift},
    {"ctrl", K::LeftControl},
    {"rightctrl", K::RightControl},
    {"backquote", K::BackQuote},
    {"minus", K::Minus},
    {"equals", K::Equals},
    {"leftbracket", K::LeftBracket},
    {"rightbracket", K::RightBracket},
    {"backslash", K::Backslash},
    {"semicolon", K::Semicolon},
    {"quote", K::Quote},
    {"comma", K::Comma},
    {"period", K::Period},
    {"slash", K::Slash},
};

HostKey offset(HostKey first, int n) {
    return static_cast<HostKey>(static_cast<int>(first) + n);
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A decimal number, the whole of text; nothing for anything else.
std::optional<uint32_t> number(std::string_view text) {
    uint32_t value = 0;
    if (text.empty() || text.size() > 9) return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<HostKey> keyByName(std::string_view text) {
    std::string name = lowerCase(text);
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return offset(K::A, name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return offset(K::Digit0, name[0] - '0');
    if (name.size() == 3 && name.starts_with("kp") && name[2] >= '0' && name[2] <= '9')
        return offset(K::Keypad0, name[2] - '0');
    if (name.size() >= 2 && name[0] == 'f') {
        std::optional<uint32_t> n = number(std::string_view(name).substr(1));
        if (n && *n >= 1 && *n <= 12 && name[1] != '0') return offset(K::F1, int(*n) - 1);
    }
    for (const KeyName& entry : KeyNames)
        if (entry.name == name) return entry.key;
    return std::nullopt;
}

// The characters of a --type text, with its escapes resolved; nothing after a message.
std::optional<std::string> typedCharacters(std::string_view text) {
    std::string characters;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            char next = i + 1 < text.size() ? text[++i] : '\0';
            if (next != 'n' && next != '\\') {
                std::fprintf(stderr,
                             "Tavelin-headless: --type: a backslash goes with n (Enter) or with "
                             "another backslash\n");
                return std::nullopt;
            }
            c = next == 'n' ? '\n' : '\\';
        }
        if (!typedKey(c)) {
            // A character beyond ASCII is shown whole: every byte of its UTF-8 sequence, each
            // outside printable ASCII as \xNN.
            size_t length = 1;
            while (i + length < text.size() &&
                   (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
                ++length;
            std::fprintf(stderr, "Tavelin-headless: --type: no key of the machine types '%s'\n",
                         printableText(text.substr(i, length)).c_str());
            return std::nullopt;
        }
        characters += c;
    }
    return characters;
}

void addTyping(KeyboardInput& input, TypedKey key, TypingTimes times) {
    input.typingAtMs = typingPresses(key, input.typingAtMs, input.presses, times);
    input.typingEndMs = input.typingAtMs;
}

bool parseType(std::string_view text, KeyboardInput& input) {
    std::optional<std::string> characters = typedCharacters(text);
    if (!characters) return false;
    for (char c : *characters) addTyping(input, *typedKey(c), {});
    return true;
}

bool parseTypeAt(std::string_view text, KeyboardInput& input) {
    std::optional<uint32_t> at = number(text);
    if (!at) {
        std::fprintf(stderr, "Tavelin-headless: --type-at needs a number of milliseconds\n");
        return false;
    }
    if (*at < input.typingEndMs) {
        std::fprintf(stderr,
                     "Tavelin-headless: --type-at %u falls inside the typing before it, which "
                     "ends at %u ms\n",
                     *at, input.typingEndMs);
        return false;
    }
    input.typingAtMs = *at;
    return true;
}

// NAME[@MS][+HOLD], NAME possibly with "Shift-" before it.
bool parseKey(std::string_view text, KeyboardInput& input) {
    std::string_view rest = text;
    bool shift = rest.size() > 6 && lowerCase(rest.substr(0, 6)) == "shift-";
    if (shift) rest.remove_prefix(6);
    bool valid = true;
    TypingTimes times;
    if (size_t plus = rest.find('+'); plus != std::string_view::npos) {
        std::optional<uint32_t> hold = number(rest.substr(plus + 1));
        valid = hold && *hold > 0;
        times.holdMs = hold.value_or(0);
        rest = rest.substr(0, plus);
    }
    std::optional<uint32_t> atMs;
    if (size_t at = rest.find('@'); at != std::string_view::npos) {
        atMs = number(rest.substr(at + 1));
        valid = valid && atMs;
        rest = rest.substr(0, at);
    }
    std::optional<HostKey> key = keyByName(rest);
    if (!key || !valid) {
        std::fprintf(stderr,
                     "Tavelin-headless: --key '%s': give a key name, then @MS and +HOLD if "
                     "you like (F1@2000+100)\n",
                     printableText(text).c_str());
        return false;
    }
    if (atMs)
        typingPresses({*key, shift}, *atMs, input.presses, times);
    else
        addTyping(input, {*key, shift}, times);
    return true;
}

} // namespace

int parseKeyboardOption(int argc, char** argv, int i, KeyboardInput& input) {
    std::string_view arg = argv[i];
    bool (*parse)(std::string_view, KeyboardInput&) = arg == "--type"      ? parseType
                                                      : arg == "--type-at" ? parseTypeAt
                                                      : arg == "--key"     ? parseKey
                                                                           : nullptr;
    if (!parse) return 0;
    if (i + 1 >= argc) {
        std::fprintf(stderr, "Tavelin-headless: %s needs an argument\n", argv[i]);
        return -1;
    }
    return parse(argv[i + 1], input) ? 2 : -1;
}

uint32_t keyboardInputEndMs(const KeyboardInput& input) {
    uint32_t end = 0;
    for (const KeyPress& press : input.presses) end = std::max(end, press.atMs + press.holdMs);
    return end;
}

void scheduleKeyboardInput(HeadlessHost& host, const KeyboardInput& input) {
    for (const KeyPress& press : input.presses) host.pressKey(press.atMs, press.key, press.holdMs);
}

} // namespace tavelin

/*
 * Maps the exact style names that Python callers pass onto the engine's enumerations. Each of the
 * four parse functions keeps a static table of name and value pairs and hands it to one shared
 * linear search. That search throws std::invalid_argument with the function's own message when no
 * entry matches. The two "Of" functions instead compare against a single name and fall back to the
 * other value, so they never throw.
 */
#include "style_names.h"

#include <stdexcept>
#include <utility>

namespace quintarel {

namespace {

// N is deduced from the array reference, so each caller's static table is passed without a
// separate length. Entries are compared in order and the first equal name wins.
template <typename Enum, size_t N>
Enum parse(const std::string &name,
           const std::pair<const char *, Enum> (&table)[N],
           const char *message) {
    // The std::string to const char * comparison is byte for byte, so "Arial" or "arial " does not
    // match.
    for (const auto &[known, value] : table)
        if (name == known)
            return value;
    throw std::invalid_argument(message);
}

} // namespace

Font parseFont(const std::string &name) {
    static const std::pair<const char *, Font> names[] = {{"arial", Font::Arial},
                                                          {"consola", Font::Consola}};
    return parse(name, names, "Invalid font.");
}

HoverDisplayMode parseDisplayMode(const std::string &name) {
    static const std::pair<const char *, HoverDisplayMode> names[] = {
        {"always_show", HoverDisplayMode::AlwaysShow},
        {"only_under_mouse", HoverDisplayMode::OnlyUnderMouse},
        {"off", HoverDisplayMode::Off}};
    return parse(name, names, "Invalid display mode.");
}

CandlestickMode parseCandlestickMode(const std::string &name) {
    static const std::pair<const char *, CandlestickMode> names[] = {
        {"full", CandlestickMode::Full},
        {"body_only", CandlestickMode::BodyOnly},
        {"no_caps", CandlestickMode::NoCaps},
        {"line_open", CandlestickMode::LineOpen},
        {"line_close", CandlestickMode::LineClose}};
    // The stray quote is in the message callers have always seen: keep it.
    return parse(name, names, "Invalid candle stick mode.'");
}

ScatterShape parseScatterShape(const std::string &name) {
    static const std::pair<const char *, ScatterShape> names[] = {
        {"circle", ScatterShape::Circle},
        {"triangle_up", ScatterShape::TriangleUp},
        {"triangle_down", ScatterShape::TriangleDown},
        {"cross", ScatterShape::Cross}};
    return parse(name, names, "Invalid scatter shape.");
}

ColorMode colorModeOf(const std::string &name) {
    // Only the exact string "light" gives Light; any other string, "Light" included, gives
    // Alternate.
    return name == "light" ? ColorMode::Light : ColorMode::Alternate;
}

Font tickLabelFontOf(const std::string &name) {
    return name == "arial" ? Font::Arial : Font::Consola;
}

} // namespace quintarel

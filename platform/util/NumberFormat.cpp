/*
 * Turns numbers into text by pattern, rounds reals to int and fills templates with numbered
 * placeholders. Format copies literal text and parses the placeholders, FormatArg::Text picks the
 * conversion for the stored type, and Aligned pads the result. The general format starts from the
 * digits of ShortestScientificChars, while fixed and custom patterns round a Decimal holding the
 * exact value. The sign is decided after that rounding, so a value that rounds to zero loses its
 * minus. Unsupported patterns and bad placeholders lead to a logged warning and a fallback, not a
 * failure.
 */
#include "platform/util/NumberFormat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>

#include "platform/util/FloatChars.h"
#include "platform/util/Log.h"

namespace isles {
namespace {

// Caps on significant digits in the general format for float and double; longer digit strings are
// rounded to them.
constexpr int kFloatGeneralDigits = 7;
constexpr int kDoubleGeneralDigits = 15;
constexpr int kMaxDecimals = 99;

// A non-negative decimal: digits with the point after the first `point` of them (leading zeros
// allowed, so "05" with point 1 is 0.5).
struct Decimal {
    std::string digits;
    int point = 0;
};

// Every finite double has a finite decimal expansion; its number of fraction digits equals the number
// of binary fraction digits. Asking to_chars for exactly that many gives the value with no rounding.
int ExactFractionDigits(double a) {
    if (a == 0) return 0;
    int exp2 = 0;
    const double m = std::frexp(a, &exp2);  // a = m * 2^exp2, m in [0.5, 1)
    // A double has 53 significant bits, so this scaling gives an integer without loss. For 0.375,
    // m is 0.75 and exp2 is -1, so mant is 3 * 2^51 and e ends as -1 - 53 + 51 = -3: three
    // fraction digits.
    uint64_t mant = static_cast<uint64_t>(std::ldexp(m, 53));
    int e = exp2 - 53;
    e += std::countr_zero(mant);
    return e < 0 ? -e : 0;
}

Decimal ExactDecimal(double a) {  // a finite and >= 0
    const int frac = ExactFractionDigits(a);
    // The extra 320 characters hold the integer part, at most 309 digits for a double, and the
    // point.
    std::string buf(static_cast<size_t>(frac) + 320, '\0');
    char* end = FixedChars(buf.data(), buf.data() + buf.size(), a, frac);
    buf.resize(static_cast<size_t>(end - buf.data()));
    Decimal d;
    const size_t dot = buf.find('.');
    if (dot == std::string::npos) {
        d.digits = buf;
        d.point = static_cast<int>(buf.size());
    } else {
        // Removing the point but remembering its place turns "0.375" into digits "0375" with point
        // 1.
        d.digits = buf.substr(0, dot) + buf.substr(dot + 1);
        d.point = static_cast<int>(dot);
    }
    return d;
}

Decimal IntegerDecimal(int64_t v) {
    // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude does not fit in
    // int64_t.
    const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, mag);
    Decimal d;
    d.digits.assign(buf, res.ptr);
    d.point = static_cast<int>(d.digits.size());
    return d;
}

// Keeps the first `keep` digits (padding with zeros), rounding half away from zero: on the exact
// digits that is simply "the first dropped digit is 5 or more". A carry out adds a leading digit.
void RoundToLength(Decimal& d, int keep) {
    if (keep < 0) {  // everything is dropped; only a carry can survive
        d.digits.insert(0, static_cast<size_t>(-keep), '0');
        d.point += -keep;
        keep = 0;
    }
    const size_t k = static_cast<size_t>(keep);
    // Needs the exact digits: 1.005 is stored as 1.00499..., so two decimals give 1.00, whereas
    // 2.5 is exact and gives 3 at zero decimals.
    bool up = d.digits.size() > k && d.digits[k] >= '5';
    d.digits.resize(k, '0');
    // Carries leftwards through nines. "0996" kept to 3 digits becomes "099", then "100"; the
    // leading zero absorbs the carry and point stays 1, so 0.996 reads 1.00.
    for (size_t i = k; up && i-- > 0;) {
        if (d.digits[i] == '9') {
            d.digits[i] = '0';
        } else {
            ++d.digits[i];
            up = false;
        }
    }
    if (up) {
        // The carry ran off the front, so the result has one digit more than keep. "996" with
        // point 1 kept to 2 digits becomes "100" with point 2, that is 10.0.
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
    }
}

// Keeps the integer digits plus the wanted decimals. Afterwards exactly that many digits follow
// the point, padded with zeros if the value had fewer, which FixedText depends on.
void RoundToDecimals(Decimal& d, int decimals) { RoundToLength(d, d.point + decimals); }

bool IsZero(const Decimal& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

std::string IntegerDigits(const Decimal& d) {  // without leading zeros; "" for zero
    std::string s = d.digits.substr(0, static_cast<size_t>(std::max(d.point, 0)));
    const size_t nz = s.find_first_not_of('0');
    return nz == std::string::npos ? std::string() : s.substr(nz);
}

// Expects point >= 0, as ExactDecimal and IntegerDecimal deliver it.
std::string FractionDigits(const Decimal& d) {
    return d.point >= static_cast<int>(d.digits.size()) ? std::string()
                                                         : d.digits.substr(static_cast<size_t>(d.point));
}

std::string Grouped(const std::string& intDigits) {
    std::string out;
    const size_t n = intDigits.size();
    for (size_t i = 0; i < n; ++i) {
        // Counts from the right: in "1234567" a comma goes in before the digits with 6 and 3
        // places left, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(intDigits[i]);
    }
    return out;
}

// For non-finite values only; a finite one would come out as an infinity.
std::string SpecialText(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// ---- general format ------------------------------------------------------------------------------

// Significant digits (no leading or trailing zeros) and the exponent of the first one.
struct Significand {
    std::string digits;
    int exponent = 0;
};

template <class T>
Significand Shortest(T a) {  // a finite and > 0
    char buf[64];
    char* end = ShortestScientificChars(buf, buf + sizeof buf, a);
    std::string_view s(buf, static_cast<size_t>(end - buf));
    const size_t e = s.find('e');
    Significand out;
    for (char c : s.substr(0, e))
        if (c != '.') out.digits.push_back(c);
    // from_chars rejects a leading plus, so it is stepped over, while a minus is left in place.
    // "1.5e+03" yields digits "15" and exponent 3.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), out.exponent);
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    return out;
}

Significand RoundedSignificand(double a, int maxDigits) {  // a finite and > 0
    Decimal d = ExactDecimal(a);
    const size_t first = d.digits.find_first_not_of('0');
    // Leading zeros must go before rounding so that maxDigits counts significant digits. Digits
    // "00123" with point 1 become "123" with point -1, hence exponent -2, which is 0.0123.
    d.digits.erase(0, first);
    d.point -= static_cast<int>(first);
    RoundToLength(d, maxDigits);
    Significand out;
    // Read after rounding, because a carry out of the front raises point and with it the exponent.
    out.exponent = d.point - 1;
    out.digits = d.digits;
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    return out;
}

// Expects digits without leading or trailing zeros, since the layout is chosen from their count
// and the exponent.
std::string GeneralText(bool negative, const Significand& s) {
    std::string out = negative ? "-" : "";
    const int e = s.exponent;
    const int n = static_cast<int>(s.digits.size());
    // Exponents -5 to 14 are written out in plain notation. Beyond that the form is scientific
    // with at least two exponent digits: "15" with exponent 20 gives 1.5E+20.
    if (e >= -5 && e < 15) {
        if (e < 0) {
            out += "0.";
            // Digits "12" with exponent -4 need three zeros after the point: 0.00012.
            out.append(static_cast<size_t>(-e - 1), '0');
            out += s.digits;
        } else if (n <= e + 1) {
            out += s.digits;
            // Digits "12" with exponent 4 need five places, so three zeros follow: 12000.
            out.append(static_cast<size_t>(e + 1 - n), '0');
        } else {
            out += s.digits.substr(0, static_cast<size_t>(e + 1));
            out += '.';
            out += s.digits.substr(static_cast<size_t>(e + 1));
        }
        return out;
    }
    out += s.digits[0];
    if (n > 1) out += "." + s.digits.substr(1);
    out += e < 0 ? "E-" : "E+";
    const std::string ed = std::to_string(e < 0 ? -e : e);
    if (ed.size() < 2) out += '0';
    return out + ed;
}

template <class T>
std::string General(T v, int maxDigits) {
    if (!std::isfinite(v)) return SpecialText(v);
    // Negative zero compares equal to 0 as well and prints without a sign.
    if (v == 0) return "0";
    const T a = v < 0 ? -v : v;
    Significand s = Shortest(a);
    // Starts again from the exact value instead of cutting the digits in s, which would round
    // twice. With the float cap of 7, the eight digits 16777216 become 1677722 with exponent 7 and
    // print as 16777220.
    if (static_cast<int>(s.digits.size()) > maxDigits) s = RoundedSignificand(a, maxDigits);
    return GeneralText(v < 0, s);
}

// ---- patterns ------------------------------------------------------------------------------------

struct Standard {
    char kind = 0;        // upper-case letter
    int precision = -1;   // -1 when no digits followed the letter
};

// A standard pattern is one letter and at most two digits; everything else is a custom pattern.
bool ParseStandard(std::string_view p, Standard& out) {
    // A longer text such as "F123" is therefore read as a custom pattern.
    if (p.empty() || p.size() > 3) return false;
    const char c = p[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    int prec = -1;
    for (char d : p.substr(1)) {
        if (d < '0' || d > '9') return false;
        // The first digit replaces the -1, so "F" (default precision) stays distinct from "F0" (no
        // decimals).
        prec = (prec < 0 ? 0 : prec * 10) + (d - '0');
    }
    out.kind = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    out.precision = prec;
    return true;
}

struct Custom {
    std::string prefix, suffix;
    bool hasDigits = false;
    bool grouping = false;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// Copies literal text starting at i until a placeholder character; handles '\x' and quotes.
size_t ReadLiteral(std::string_view p, size_t i, std::string& out, bool stopAtPlaceholder) {
    while (i < p.size()) {
        const char c = p[i];
        // A comma does not stop the scan, so one that precedes the first placeholder is literal
        // text.
        if (stopAtPlaceholder && (c == '0' || c == '#' || c == '.')) break;
        if (c == '\\' && i + 1 < p.size()) {
            out += p[i + 1];
            i += 2;
        } else if (c == '\'' || c == '"') {
            const size_t end = p.find(c, i + 1);
            // A quote that is not closed runs to the end of the pattern.
            const size_t stop = end == std::string_view::npos ? p.size() : end;
            out += p.substr(i + 1, stop - i - 1);
            i = stop == p.size() ? stop : stop + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return i;
}

// Splits a pattern into prefix, number layout and suffix. "#,##0.00" gives grouping, minInteger 1
// and two for both decimal limits, so 1234.5 prints as 1,234.50.
Custom ParseCustom(std::string_view p) {
    Custom c;
    size_t i = ReadLiteral(p, 0, c.prefix, true);
    bool afterPoint = false, pendingComma = false;
    int fracPlaces = 0;
    for (; i < p.size(); ++i) {
        const char ch = p[i];
        if (ch == '0' || ch == '#') {
            c.hasDigits = true;
            if (afterPoint) {
                ++fracPlaces;
                // Takes the position of the last '0', so in "0.#0" both decimals become mandatory.
                if (ch == '0') c.minDecimals = fracPlaces;
            } else {
                // A comma turns grouping on once another integer placeholder follows; in "0," it
                // has no effect.
                if (pendingComma) c.grouping = true;
                if (ch == '0') ++c.minInteger;
            }
            pendingComma = false;
        } else if (ch == '.') {
            afterPoint = true;
        } else if (ch == ',') {
            pendingComma = !afterPoint;
        } else {
            // The first other character ends the number layout; the rest is read as suffix, where
            // '0', '#' and '.' are literal.
            break;
        }
    }
    c.maxDecimals = fracPlaces;
    ReadLiteral(p, i, c.suffix, false);
    return c;
}

// d must already be rounded: -0.001 with two decimals is all zeros by then and prints 0.00 without
// a minus.
std::string Signed(bool negative, const Decimal& d, std::string body) {
    return negative && !IsZero(d) ? "-" + body : body;
}

std::string FixedText(bool negative, Decimal d, int decimals, bool grouping) {
    RoundToDecimals(d, decimals);
    std::string intDigits = IntegerDigits(d);
    // IntegerDigits returns an empty string below one, and fixed formats show a zero there.
    if (intDigits.empty()) intDigits = "0";
    std::string body = grouping ? Grouped(intDigits) : intDigits;
    if (decimals > 0) body += "." + FractionDigits(d);
    return Signed(negative, d, std::move(body));
}

// The sign goes before the prefix. Without a '0' left of the point the integer part may be empty:
// "#.##" prints 0.5 as ".5" and 0 as an empty string.
std::string CustomText(bool negative, Decimal d, const Custom& c) {
    RoundToDecimals(d, c.maxDecimals);
    std::string body = c.prefix;
    if (c.hasDigits) {
        std::string intDigits = IntegerDigits(d);
        if (static_cast<int>(intDigits.size()) < c.minInteger)
            intDigits.insert(0, static_cast<size_t>(c.minInteger) - intDigits.size(), '0');
        body += c.grouping ? Grouped(intDigits) : intDigits;
        // Rounding left maxDecimals digits here; optional trailing zeros are dropped down to
        // minDecimals, and the point goes too if nothing remains.
        std::string frac = FractionDigits(d);
        while (static_cast<int>(frac.size()) > c.minDecimals && frac.back() == '0') frac.pop_back();
        if (!frac.empty()) body += "." + frac;
    }
    body += c.suffix;
    return Signed(negative, d, std::move(body));
}

// Everything but the general format, on an exact decimal.
std::string PatternText(bool negative, const Decimal& d, std::string_view pattern, const Standard* st) {
    if (!st) return CustomText(negative, d, ParseCustom(pattern));
    // "F" and "N" without digits mean two decimals.
    const int prec = st->precision < 0 ? 2 : std::min(st->precision, kMaxDecimals);
    switch (st->kind) {
        case 'F': return FixedText(negative, d, prec, false);
        case 'N': return FixedText(negative, d, prec, true);
        case 'D': {
            std::string intDigits = IntegerDigits(d);
            // At least one digit, so zero prints "0" and not an empty string. 7 with "D3" gives
            // 007; a minus sign is not counted in the width.
            const int width = std::max(st->precision, 1);
            if (static_cast<int>(intDigits.size()) < width)
                intDigits.insert(0, static_cast<size_t>(width) - intDigits.size(), '0');
            return Signed(negative, d, std::move(intDigits));
        }
        // Callers deal with G, R and unknown letters before coming here.
        default: return {};
    }
}

bool IsKnownStandard(const Standard& st) {
    return st.kind == 'G' || st.kind == 'R' || st.kind == 'F' || st.kind == 'N' || st.kind == 'D';
}

void WarnPattern(std::string_view pattern) {
    Log::Warning("FormatNumber: unsupported pattern \"" + std::string(pattern) + "\", using the general format");
}

// The shared body of the float and double overloads; `generalDigits` is the type's default cap.
template <class T>
std::string FormatReal(T v, std::string_view pattern, int generalDigits) {
    Standard st;
    const bool standard = ParseStandard(pattern, st);
    if (pattern.empty() || (standard && (st.kind == 'G' || st.kind == 'R'))) {
        int digits = generalDigits;
        // 17 digits are enough for any double to round-trip.
        if (standard && st.kind == 'R') digits = 17;
        else if (standard && st.precision > 0) digits = st.precision;
        return General(v, digits);
    }
    // Must precede the exact expansion, which needs a finite value.
    if (!std::isfinite(v)) return SpecialText(v);
    if (standard && !IsKnownStandard(st)) {
        WarnPattern(pattern);
        return General(v, generalDigits);
    }
    const double a = std::fabs(static_cast<double>(v));
    // "D" is for whole numbers; a real with a fraction gets the general format instead.
    if (standard && st.kind == 'D' && a != std::floor(a)) {
        WarnPattern(pattern);
        return General(v, generalDigits);
    }
    return PatternText(v < 0, ExactDecimal(a), pattern, standard ? &st : nullptr);
}

// Converting an out-of-range double to int is undefined, so the limits are tested first. NaN gives
// 0.
int Saturate(double r) {
    if (std::isnan(r)) return 0;
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

}  // namespace

std::string FormatFloat(float value) { return General(value, kFloatGeneralDigits); }

std::string FormatNumber(double value, std::string_view pattern) {
    return FormatReal(value, pattern, kDoubleGeneralDigits);
}

std::string FormatNumber(float value, std::string_view pattern) {
    return FormatReal(value, pattern, kFloatGeneralDigits);
}

std::string FormatNumber(int64_t value, std::string_view pattern) {
    Standard st;
    const bool standard = ParseStandard(pattern, st);
    const Decimal d = IntegerDecimal(value);
    if (pattern.empty() || (standard && (st.kind == 'G' || st.kind == 'R' || !IsKnownStandard(st)))) {
        if (standard && !IsKnownStandard(st)) WarnPattern(pattern);
        // Integers keep all their digits in the general format; a precision after G is ignored.
        return Signed(value < 0, d, d.digits);
    }
    return PatternText(value < 0, d, pattern, standard ? &st : nullptr);
}

int RoundToInt(double value) {
    if (std::isnan(value)) return 0;
    // On the magnitude, so the fraction a - floor(a) is exact and halves are seen as halves.
    const double a = std::fabs(value);
    double r = std::floor(a);
    const double frac = a - r;
    // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. This
    // differs from the text formats, which round halves away from zero. For infinity frac is NaN,
    // both tests fail, and Saturate returns the limit.
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return Saturate(value < 0 ? -r : r);
}
int RoundToInt(float value) { return RoundToInt(static_cast<double>(value)); }
// Rounds towards negative infinity, so -0.5 gives -1; Saturate covers NaN and overflow.
int FloorToInt(double value) { return Saturate(std::floor(value)); }
int FloorToInt(float value) { return FloorToInt(static_cast<double>(value)); }
int CeilToInt(double value) { return Saturate(std::ceil(value)); }
int CeilToInt(float value) { return CeilToInt(static_cast<double>(value)); }

// ---- composite formatting ------------------------------------------------------------------------

std::string FormatArg::Text(std::string_view pattern) const {
    struct Visitor {
        std::string_view pattern;
        std::string operator()(int v) const { return FormatNumber(static_cast<int64_t>(v), pattern); }
        std::string operator()(int64_t v) const { return FormatNumber(v, pattern); }
        std::string operator()(float v) const { return FormatNumber(v, pattern); }
        std::string operator()(double v) const { return FormatNumber(v, pattern); }
        // Booleans and strings ignore the pattern, without a warning.
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{pattern}, value_);
}

namespace {

// Parses the inside of a placeholder ("0", "1,-6", "0:F2"); false when it is not well formed.
bool ParsePlaceholder(std::string_view inside, size_t& index, int& width, std::string_view& pattern) {
    size_t i = 0;
    index = 0;
    width = 0;
    pattern = {};
    if (i >= inside.size() || inside[i] < '0' || inside[i] > '9') return false;
    while (i < inside.size() && inside[i] >= '0' && inside[i] <= '9') {
        index = index * 10 + static_cast<size_t>(inside[i++] - '0');
        // The limit stops a long run of digits from overflowing index; the one on width does the
        // same.
        if (index > 1000000) return false;
    }
    if (i < inside.size() && inside[i] == ',') {
        ++i;
        const bool left = i < inside.size() && inside[i] == '-';
        if (left) ++i;
        if (i >= inside.size() || inside[i] < '0' || inside[i] > '9') return false;
        while (i < inside.size() && inside[i] >= '0' && inside[i] <= '9') {
            width = width * 10 + (inside[i++] - '0');
            if (width > 10000) return false;
        }
        // A negative width means left-aligned: "1,-6" gives index 1 and width -6.
        if (left) width = -width;
    }
    if (i < inside.size() && inside[i] == ':') {
        // Everything after the first colon belongs to the pattern, further commas and colons
        // included. It is a view into the format text, so it is valid only as long as that is.
        pattern = inside.substr(i + 1);
        i = inside.size();
    }
    // Leftover characters, as in "0x", make the placeholder malformed.
    return i == inside.size();
}

// A positive width pads on the left, a negative one on the right: "7" at width 3 becomes two
// spaces and 7. Longer text is never cut, and width counts bytes.
std::string Aligned(std::string text, int width) {
    const size_t w = static_cast<size_t>(width < 0 ? -width : width);
    if (text.size() >= w) return text;
    if (width < 0) return text + std::string(w - text.size(), ' ');
    return std::string(w - text.size(), ' ') + text;
}

}  // namespace

// Scans once from left to right; inserted argument text is not scanned again, so braces inside it
// stay as they are.
std::string Format(std::string_view fmt, std::span<const FormatArg> args) {
    // No reserve: most texts ("01:05", "Level: 3") fit the string's own small buffer, and a
    // reserve sized from the pattern would put them on the heap.
    std::string out;
    size_t i = 0;
    while (i < fmt.size()) {
        const char c = fmt[i];
        // Tested before placeholders, so "{{0}}" gives the literal text {0}.
        if ((c == '{' || c == '}') && i + 1 < fmt.size() && fmt[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        // A single '}' outside a placeholder also lands here and is copied as text.
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        // The first '}' ends the placeholder, so a pattern cannot contain one.
        const size_t close = fmt.find('}', i + 1);
        if (close == std::string_view::npos) {
            Log::Warning("Format: unclosed '{' in \"" + std::string(fmt) + "\"");
            out += fmt.substr(i);
            break;
        }
        const std::string_view whole = fmt.substr(i, close - i + 1);
        size_t index = 0;
        int width = 0;
        std::string_view pattern;
        if (!ParsePlaceholder(fmt.substr(i + 1, close - i - 1), index, width, pattern)) {
            Log::Warning("Format: bad placeholder " + std::string(whole) + " in \"" + std::string(fmt) + "\"");
            // The placeholder stays visible in the output, and scanning goes on behind it.
            out += whole;
        } else if (index >= args.size()) {
            Log::Warning("Format: placeholder " + std::string(whole) + " has no argument (" +
                         std::to_string(args.size()) + " given) in \"" + std::string(fmt) + "\"");
            out += whole;
        } else {
            out += Aligned(args[index].Text(pattern), width);
        }
        i = close + 1;
    }
    return out;
}

}  // namespace isles

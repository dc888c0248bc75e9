#include "common/shared/designations.h"

#include "common/deps/stdlib.h"
#include "common/py/pyops.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv::designations {

namespace {

// One millimetre in inches, and one kilogram per metre in pounds per foot.
constexpr double kInchesPerMillimetre = 1.0 / 25.4;
constexpr double kPoundsPerFootPerKilogramPerMetre = 0.3048 / 0.45359237;
// No US W shape is 100 inches deep, and no US HSS is wider than 24 inches (the table's largest is
// 20): designations beyond these read as metric.
constexpr double kMetricDepth = 100.0, kMetricHollowSize = 24.0;
// Longer digit runs than any designation holds are read as no number.
constexpr std::size_t kMostDigits = 9;

enum class Family { Rolled, Rectangular, Round };

// A designation read as numbers: its family (the rolled shapes' letters too: W, S, M, HP), its
// nominal sizes (depth; height and width; diameter) and its weight (lb/ft) or wall (inch).
struct Read {
    Family family;
    std::string letters;
    std::vector<double> sizes;
    double value;
};

// The text of an ASCII str, in capitals; anything else (bytes, a text with other characters, one
// with lone surrogates, which has no UTF-8 form) has no numbers to read.
std::optional<std::string> ascii_capitals(py::handle text) {
    if (!PyUnicode_Check(text.ptr())) return std::nullopt;
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (!data) {
        if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw py::error_already_set();
        PyErr_Clear();
        return std::nullopt;
    }
    std::string out(data, static_cast<std::size_t>(size));
    for (char& ch : out) {
        if (static_cast<unsigned char>(ch) >= 0x80) return std::nullopt;
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return out;
}

// Reads a run of digits at the front of `s` (at least one, at most kMostDigits) and drops it.
std::optional<double> digits(std::string_view& s, std::size_t* count = nullptr) {
    std::size_t n = 0;
    double value = 0.0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
        value = value * 10.0 + (s[n] - '0');
        ++n;
    }
    if (n == 0 || n > kMostDigits) return std::nullopt;
    s.remove_prefix(n);
    if (count) *count = n;
    return value;
}

bool take(std::string_view& s, std::string_view word) {
    if (!s.starts_with(word)) return false;
    s.remove_prefix(word.size());
    return true;
}

// A number as a table or the steel manual writes it, in capitals: "14", "8P5", "6PT625", "0.375",
// "3O8" or "3/8", "5DASH1O2" or "5-1/2".
std::optional<double> number(std::string_view s) {
    auto whole = digits(s);
    if (!whole) return std::nullopt;
    if (s.empty()) return whole;
    if (take(s, "PT") || take(s, "P") || take(s, ".")) {
        std::size_t places = 0;
        auto fraction = digits(s, &places);
        if (!fraction || !s.empty()) return std::nullopt;
        return *whole + *fraction / std::pow(10.0, static_cast<double>(places));
    }
    double mixed = 0.0;
    if (take(s, "DASH") || take(s, "-")) {
        mixed = *whole;
        whole = digits(s);
        if (!whole) return std::nullopt;
    }
    if (!take(s, "O") && !take(s, "/")) return std::nullopt;
    auto below = digits(s);
    if (!below || *below == 0.0 || !s.empty()) return std::nullopt;
    return mixed + *whole / *below;
}

// The parts of `s` between its "X"s.
std::vector<std::string_view> parts(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::size_t at = s.find('X'); at != std::string_view::npos; at = s.find('X')) {
        out.push_back(s.substr(0, at));
        s.remove_prefix(at + 1);
    }
    out.push_back(s);
    return out;
}

// HSS <height> X <width> X <wall>, HSS <diameter> X <wall>, or <letters> <depth> X <weight>.
std::optional<Read> read(py::handle designation) {
    const std::optional<std::string> text = ascii_capitals(designation);
    if (!text) return std::nullopt;
    std::string_view s = *text;
    Read r;
    if (take(s, "HSS")) {
        r.letters = "HSS";
    } else {
        std::size_t n = 0;
        while (n < s.size() && s[n] >= 'A' && s[n] <= 'Z') ++n;
        if (n == 0) return std::nullopt;
        r.letters = std::string(s.substr(0, n));
        s.remove_prefix(n);
    }
    const std::vector<std::string_view> items = parts(s);
    const bool hollow = r.letters == "HSS";
    if (hollow ? items.size() != 2 && items.size() != 3 : items.size() != 2) return std::nullopt;
    r.family = !hollow ? Family::Rolled : items.size() == 3 ? Family::Rectangular : Family::Round;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::optional<double> v = number(items[i]);
        if (!v) return std::nullopt;
        if (i + 1 < items.size()) r.sizes.push_back(*v);
        else r.value = *v;
    }
    return r;
}

bool same_family(const Read& a, const Read& b) {
    return a.family == b.family && a.letters == b.letters;
}

// How far apart two designations' nominal sizes lie.
double size_distance(const Read& a, const Read& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.sizes.size(); ++i) sum += std::fabs(a.sizes[i] - b.sizes[i]);
    return sum;
}

}  // namespace

py::object table_spelling(py::handle designation, Spellings spellings) {
    py::object spelled = py::reinterpret_borrow<py::object>(designation);
    if (!PyUnicode_Check(designation.ptr())) return spelled;
    for (const auto& [from, to] : spellings) spelled = spelled.attr("replace")(from, to);
    return spelled;
}

py::str Closest::metric_note() const {
    return weight ? py::str("the table is in US units (inch, lb/ft), not metric (mm, kg/m)")
                  : py::str("the table is in US units (inch), not metric (mm)");
}

Closest closest_designation(py::handle asked, py::handle designations) {
    Closest out;
    std::optional<Read> wanted = read(asked);
    if (wanted) {
        out.weight = wanted->family == Family::Rolled;
        out.metric = wanted->letters == "W"     ? wanted->sizes[0] >= kMetricDepth
                     : wanted->letters == "HSS" ? wanted->sizes[0] > kMetricHollowSize
                                                : false;
        if (out.metric) {
            for (double& size : wanted->sizes) size *= kInchesPerMillimetre;
            wanted->value *= out.weight ? kPoundsPerFootPerKilogramPerMetre : kInchesPerMillimetre;
        }
        // The table's entries of the same family, in table order.
        std::vector<std::pair<Read, py::object>> kin;
        for (py::handle key : pyops::read_items(designations)) {
            std::optional<Read> entry = read(key);
            if (entry && same_family(*entry, *wanted))
                kin.emplace_back(std::move(*entry), py::reinterpret_borrow<py::object>(key));
        }
        // The nearest nominal sizes (the same ones unless metric), then the nearest weight or wall
        // among the entries of those sizes; the first in table order on a tie.
        const Read* sized = nullptr;
        for (const auto& [entry, key] : kin)
            if (!sized || size_distance(entry, *wanted) < size_distance(*sized, *wanted))
                sized = &entry;
        if (sized && (out.metric || size_distance(*sized, *wanted) == 0.0)) {
            const std::pair<Read, py::object>* best = nullptr;
            for (const auto& candidate : kin) {
                if (candidate.first.sizes != sized->sizes) continue;
                if (!best || std::fabs(candidate.first.value - wanted->value) <
                                 std::fabs(best->first.value - wanted->value))
                    best = &candidate;
            }
            out.designation = best->second;
            return out;
        }
    }
    out.metric = false;
    out.designation = closest_match(asked, designations);
    return out;
}

namespace {

// Whether the next table lookup on this thread is one whose miss its caller says.
thread_local bool missSaidByCaller = false;

}  // namespace

MissSaidByCaller::MissSaidByCaller() : outer_(missSaidByCaller) { missSaidByCaller = true; }

MissSaidByCaller::~MissSaidByCaller() { missSaidByCaller = outer_; }

bool MissSaidByCaller::take() {
    const bool said = missSaidByCaller;
    missSaidByCaller = false;
    return said;
}

}  // namespace rv::designations

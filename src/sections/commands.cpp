#include "sections/commands.h"

#include "common/py/convert.h"
#include "common/py/pyops.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace rv::sections {

namespace {

bool is_text(py::handle x, const char* text) {
    return PyUnicode_Check(x.ptr()) && PyUnicode_CompareWithASCIIString(x.ptr(), text) == 0;
}

bool is_quadrilateral(py::handle type) {
    return is_text(type, "quad") || is_text(type, "quadr") || is_text(type, "quadrilateral");
}
bool is_circular(py::handle type) { return is_text(type, "circ") || is_text(type, "circular"); }

// items[first..first+N) as numbers, when every one of them is a number OpenSees reads.
template <std::size_t N>
std::optional<std::array<double, N>> numbers(const py::list& items, std::size_t first) {
    std::array<double, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        std::optional<double> v = convert::plain_number(items[first + i]);
        if (!v) return std::nullopt;
        out[i] = *v;
    }
    return out;
}

// Quadrilateral: type, mat, nIJ, nJK, then yI, zI, yJ, zJ, yK, zK, yL, zL. The signed area is
// OpenSees' own, y taken first. Swapping I with J and K with L reverses the turning sense and
// keeps every cell: edge J-I is edge I-J, and the new J-K edge (I-L) runs beside the old one.
void orient_quadrilateral(py::list& items) {
    if (py::len(items) != 12) return;
    auto c = numbers<8>(items, 4);
    if (!c) return;
    const auto& v = *c;
    double twice = 0.0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        twice += (v[2 * j + 1] - v[2 * i + 1]) * (v[2 * j] + v[2 * i]);
    }
    if (!(twice < 0.0)) return;
    py::list swapped;
    for (int k = 0; k < 4; ++k) swapped.append(items[k]);
    for (int corner : {1, 0, 3, 2}) {
        swapped.append(items[4 + 2 * corner]);
        swapped.append(items[5 + 2 * corner]);
    }
    items = swapped;
}

// Circular: type, mat, nCirc, nRad, yc, zc, rInner, rOuter, startAng, endAng. The angles swapped
// sweep the same cells the other way round.
void orient_circular(py::list& items) {
    if (py::len(items) != 10) return;
    auto n = numbers<9>(items, 1);
    if (!n) return;
    const auto& v = *n;  // v[k] is items[k + 1]
    if (!((v[8] - v[7]) * (v[6] - v[5]) < 0.0)) return;
    py::object start = items[8];
    items[8] = items[9];
    items[9] = start;
}

void require_at_least(py::handle n, const std::string& name, long long least) {
    if (pyops::lt(n, py::int_(least)))
        pyops::raise(PyExc_ValueError,
                     py::str("{} must be {} or more (got {})").format(name, least, n));
}

// The items of one record as prepare checks them: its tags, counts of bars and subdivisions, each
// named for a message as "<what> in <word> record <label>".
class RecordItems {
public:
    RecordItems(py::list& items, const char* word, py::handle label)
        : items_(items), word_(word), label_(label) {}

    void tag(std::size_t k, const char* what) {
        if (k < py::len(items_)) items_[k] = convert::to_tag(items_[k], name(what).c_str());
    }
    // A uniaxial material's tag, noted in `used` under the builder's own name for it when it gives
    // one (`given`), else the record's.
    void material(std::size_t k, const char* what, const char* given,
                  std::vector<Command::Material>& used) {
        if (k >= py::len(items_)) return;
        const std::string named = given ? std::string(given) : name(what);
        py::int_ t = convert::to_tag(items_[k], named.c_str());
        items_[k] = t;
        used.push_back({t, named});
    }
    // OpenSees reads a patch's subdivisions and a layer's bar count as C ints, wrapping a larger
    // integer round to another count (-2**31 - 1 becomes 2**31 - 1, a section it never finishes):
    // such a count raises OverflowError instead.
    void count(std::size_t k, const char* what, long long least) {
        if (k >= py::len(items_)) return;
        const std::string named = name(what);
        py::int_ n = convert::to_whole_number(items_[k], named.c_str());
        convert::to_int(n);
        require_at_least(n, named, least);
        items_[k] = n;
    }

private:
    std::string name(const char* what) const {
        if (!label_) return std::string(what) + " in the " + word_ + " record";
        return convert::to_text(py::str("{} in {} record {!r}").format(what, word_, label_));
    }

    py::list& items_;
    const char* word_;
    py::handle label_;
};

}  // namespace

py::int_ count_of(py::handle value, const char* name, long long least) {
    py::int_ n = convert::to_whole_number(value, name);
    const py::int_ most(kMaxFibers);
    if (pyops::gt(n, most) || pyops::lt(n, -most))
        pyops::raise(PyExc_ValueError, py::str("{} of {} is beyond what OpenSees can build: a "
                                               "count of bars or subdivisions is at most {}")
                                           .format(name, n, most));
    require_at_least(n, name, least);
    return n;
}

void require_cells(py::handle a, const char* aName, py::handle b, const char* bName) {
    const std::optional<double> x = convert::plain_number(a), y = convert::plain_number(b);
    if (!x || !y || !(*x * *y > static_cast<double>(kMaxFibers))) return;
    pyops::raise(PyExc_ValueError, py::str("{} of {} by {} of {} makes a patch of more than {} "
                                           "fibers, beyond what OpenSees can build")
                                       .format(aName, a, bName, b, kMaxFibers));
}

py::list record(const char* word, const py::list& items) {
    py::list out;
    out.append(py::str(word));
    for (py::handle item : items) out.append(item);
    return out;
}

py::object slice_of(py::handle items, Py_ssize_t start, Py_ssize_t stop) {
    return items[py::slice(start, stop, 1)];
}

Command prepare(const char* word, py::handle args, py::handle label, const char* material) {
    py::list items = convert::opensees_values(args);
    RecordItems record(items, word, label);
    std::vector<Command::Material> used;
    const std::string_view command(word);
    if (command == "section") {
        record.tag(1, "the section tag");
        if (py::len(items) > 2 && is_text(items[2], "-torsion"))
            record.material(3, "the torsion material tag", material, used);
    } else if (command == "fiber") {
        record.material(3, "the material tag", material, used);
    } else if (command == "layer") {
        record.material(1, "the material tag", material, used);
        record.count(2, "the number of bars", kFewestBars);
    } else if (command == "patch") {
        record.material(1, "the material tag", material, used);
        record.count(2, "the first subdivision count", kFewestSubdivisions);
        record.count(3, "the second subdivision count", kFewestSubdivisions);
        if (py::len(items) > 0) {
            py::object type = items[0];
            if (is_quadrilateral(type)) orient_quadrilateral(items);
            else if (is_circular(type)) orient_circular(items);
        }
    }
    return {word, items, std::move(used)};
}

namespace {

// A layer of no bars, which OpenSees refuses: it is not issued, and its material is not used.
bool no_bars(const Command& command) {
    return std::string_view(command.word) == "layer" && py::len(command.args) > 2 &&
           pyops::eq(command.args[2], py::int_(0));
}

}  // namespace

void issue_all(const Ops& ops, const std::vector<Command>& commands) {
    const bool fiber = !commands.empty() && std::string_view(commands.front().word) == "section" &&
                       py::len(commands.front().args) > 0 &&
                       is_text(commands.front().args[0], "Fiber");
    if (fiber) {
        std::vector<const Command::Material*> named;
        std::vector<long long> tags;
        for (const Command& command : commands) {
            if (no_bars(command)) continue;
            for (const Command::Material& m : command.materials) {
                named.push_back(&m);
                tags.push_back(convert::to_long(m.tag));
            }
        }
        const std::vector<bool> lacks = ops.lacks_uniaxial_materials(tags);
        for (std::size_t i = 0; i < lacks.size(); ++i)
            if (lacks[i])
                pyops::raise(PyExc_ValueError, py::str("{} = {} names no uniaxial material")
                                                   .format(named[i]->name, named[i]->tag));
    }
    for (const Command& command : commands)
        if (!no_bars(command)) ops.apply(command.word, command.args);
}

}  // namespace rv::sections

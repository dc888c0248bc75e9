// drawFiberSection: a fiber-section command map drawn into one axes, every patch, layer and fiber
// by its drawer in the colour of its material, local z across (growing to the left) and y up.
#include "common/deps/artists.h"
#include "common/deps/axes.h"
#include "common/deps/numpy.h"
#include "common/deps/pyplot.h"
#include "common/py/convert.h"
#include "common/py/gc_pause.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "common/shared/drawing_options.h"
#include "sections/section_pens.h"
#include "sections/sections.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace pybind11::literals;

namespace rv::sections {

namespace {

bool is(py::handle item, const py::str& word) { return pyops::eq(item, word); }

// Each kind of command record, in the order a record is matched: its first word and, for a layer
// or a patch, its second among `types` (none: any other); the module's drawer of it, which a
// caller may replace, and whether that drawer takes pyplot before the axes, the colour and the
// record; the pen that draws it while the drawer is the module's own; where its material tag, and
// so its colour, stands; and for check_record its form and its length: read item by item it needs
// at least `length` items, unpacked whole (`exact`) that many; the items from the fourth up to
// `countsEnd` count bars or subdivisions.
struct RecordKind {
    const char* word;
    std::array<const char*, 3> types{};
    const char* drawer;
    bool givenPyplot = false;
    SectionPens::Pen pen;
    Py_ssize_t colourAt = 2;
    const char* form;
    Py_ssize_t length;
    bool exact = false;
    Py_ssize_t countsEnd = 3;
};
// The drawers in the order they are looked up; OpenSees takes the long spellings of the patches.
constexpr std::array<RecordKind, 6> kRecordKinds{{
    {.word = "fiber",
     .drawer = "drawOneFiber",
     .givenPyplot = true,
     .pen = &SectionPens::fiber,
     .colourAt = 4,
     .form = "['fiber', yLoc, zLoc, area, matTag]",
     .length = 5},
    {.word = "layer",
     .types = {"straight"},
     .drawer = "drawStraightLayer",
     .givenPyplot = true,
     .pen = &SectionPens::straight_layer,
     .form = "['layer', 'straight', matTag, numFiber, areaFiber, yStart, zStart, yEnd, zEnd]",
     .length = 9,
     .exact = true,
     .countsEnd = 4},
    {.word = "layer",
     .drawer = "drawCircLayer",
     .givenPyplot = true,
     .pen = &SectionPens::circ_layer,
     .form = "['layer', 'circ', matTag, numFiber, areaFiber, yCenter, zCenter, radius, startAng, "
             "endAng]",
     .length = 10,
     .exact = true,
     .countsEnd = 4},
    {.word = "patch",
     .types = {"quad", "quadr", "quadrilateral"},
     .drawer = "drawQuadPatch",
     .pen = &SectionPens::quad_patch,
     .form = "['patch', 'quad', matTag, numSubdivIJ, numSubdivJK, yI, zI, yJ, zJ, yK, zK, yL, zL]",
     .length = 13,
     .countsEnd = 5},
    {.word = "patch",
     .types = {"rect", "rectangular"},
     .drawer = "drawRectPatch",
     .pen = &SectionPens::rect_patch,
     .form = "['patch', 'rect', matTag, numSubdivY, numSubdivZ, yI, zI, yJ, zJ]",
     .length = 9,
     .countsEnd = 5},
    {.word = "patch",
     .drawer = "drawCircularPatch",
     .pen = &SectionPens::circular_patch,
     .form = "['patch', 'circ', matTag, numSubdivCirc, numSubdivRad, yCenter, zCenter, intRad, "
             "extRad, startAng, endAng]",
     .length = 11,
     .exact = true,
     .countsEnd = 5},
}};

// The table as one drawing reads it, by first word: the words made Python texts once, and each
// kind's drawer taken from the module once, so a caller can replace any of them.
class RecordKinds {
public:
    struct Kind {
        const RecordKind& row;
        std::vector<py::str> types;
        py::object drawer;
        bool own;
    };
    // The kinds of one first word, in the table's order (the last takes any other second word),
    // and the shortest of their forms, shown for a record too short to tell them apart.
    struct Word {
        py::str text;
        std::vector<Kind> kinds;
        const RecordKind* shortest;
    };

    RecordKinds() {
        for (const RecordKind& row : kRecordKinds) {
            if (words_.empty() ||
                std::string_view(words_.back().kinds.front().row.word) != row.word)
                words_.push_back({py::str(row.word), {}, &row});
            Word& word = words_.back();
            Kind kind{row, {}, sibling(row.drawer), false};
            kind.own = is_own_function(kind.drawer, row.drawer);
            for (const char* type : row.types)
                if (type) kind.types.emplace_back(type);
            word.kinds.push_back(std::move(kind));
            if (row.length < word.shortest->length) word.shortest = &row;
        }
    }

    // The kinds of the record's first word; none when no drawer draws it.
    const Word* word_of(py::handle record) const {
        py::object first = record[py::int_(0)];
        for (const Word& word : words_)
            if (is(first, word.text)) return &word;
        return nullptr;
    }

    // The record's kind among its word's: by its second word where there are several.
    static const Kind& kind_of(const Word& word, py::handle record) {
        if (word.kinds.size() == 1) return word.kinds.front();
        py::object second = record[py::int_(1)];
        for (std::size_t k = 0; k + 1 < word.kinds.size(); ++k)
            for (const py::str& type : word.kinds[k].types)
                if (is(second, type)) return word.kinds[k];
        return word.kinds.back();
    }

private:
    std::vector<Word> words_;
};

// A material's colour: a tag past the list's length n wraps to its remainder plus one, a negative
// position counts from the end, and a position still outside the list (tag n itself, or below −n)
// is taken modulo n.
py::object colour_of(const py::object& thisColorList, py::handle matTag) {
    py::int_ n(py::len(thisColorList));
    // An integer of any kind as the int it stands for (one of the caller's own compares with none).
    py::object t = PyIndex_Check(matTag.ptr()) && !PySequence_Check(matTag.ptr())
                       ? py::object(convert::to_index(matTag))
                       : py::reinterpret_borrow<py::object>(matTag);
    if (pyops::gt(t, n)) {
        py::object thisOffset = pyops::int_of(t / n);
        t = t - thisOffset * n + py::int_(1);
    }
    if (PyIndex_Check(t.ptr()) && pyops::gt(n, py::int_(0)) &&
        (pyops::ge(t, n) || pyops::lt(t, -n)))
        t = pyops::remainder(t, n);
    return thisColorList[t];
}

// Circles join the axes through add_artist, which leaves the data limits alone, so a map of
// single fibers alone would lie outside the view. The limits take in the corners of every circle
// drawn, (x − r, y − r) and (x + r, y + r) in turn, and the view follows them once, when the
// limits are next read.
void take_in_circles(const Axes& ax, const std::vector<double>& corners) {
    if (corners.empty()) return;
    ax.update_datalim(Numpy().rows_of(corners, 2));
    ax.request_autoscale();
}

// The corners of every circle among the axes' patches from the `first` on, whoever drew it.
std::vector<double> circle_corners(const Pyplot& plt, const Axes& ax, std::size_t first) {
    py::object circle = plt.Circle();
    py::list patches = ax.patches();
    std::vector<double> corners;
    for (std::size_t k = first; k < patches.size(); ++k) {
        py::handle p = patches[k];
        if (!py::isinstance(p, circle)) continue;
        py::object centre = p.attr("center");
        const double x = convert::to_double(centre[py::int_(0)]),
                     y = convert::to_double(centre[py::int_(1)]);
        const double r = convert::to_double(p.attr("radius"));
        corners.insert(corners.end(), {x - r, y - r, x + r, y + r});
    }
    return corners;
}

// One command record of the map, checked before a figure is made or the caller's axes are touched:
// too few items for what is read of it (IndexError), another count than its drawer unpacks
// (ValueError) or a material tag, subdivision count or bar count that is no whole number
// (TypeError; a float, from arithmetic, with its value and the fix), each naming the record and
// its form. Records of other words are drawn by no one and pass; a record without a length (len()
// raises TypeError) is left to its drawer, and any other error of len() goes on its way.
void check_record(const RecordKinds& kinds, py::handle label, py::handle record) {
    const Py_ssize_t n = PyObject_Length(record.ptr());
    if (n < 0) {
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        PyErr_Clear();
        return;
    }
    auto refuse = [&](py::handle type, const char* what, const char* form) {
        pyops::raise(
            type.ptr(),
            py::str("drawFiberSection: the record {!r} ({!r}) {}: a {} record is {}")
                .format(label, record, what, py::str(form).attr("split")("'")[py::int_(1)], form));
    };
    if (n == 0)
        pyops::raise(PyExc_IndexError,
                     py::str("drawFiberSection: the record {!r} is empty: a command record starts "
                             "with its word, 'patch', 'layer' or 'fiber'")
                         .format(label));
    const RecordKinds::Word* word = kinds.word_of(record);
    if (!word) return;
    if (word->kinds.size() > 1 && n < 3)
        refuse(PyExc_IndexError, "is too short", word->shortest->form);
    const RecordKind& kind = RecordKinds::kind_of(*word, record).row;
    // Fibers, quadrilaterals and rectangles are read item by item; layers and circles unpacked
    // whole.
    if (n < kind.length || (kind.exact && n > kind.length))
        refuse(kind.exact ? PyExc_ValueError : PyExc_IndexError,
               (std::string("has ") + std::to_string(n) + " item" + (n == 1 ? "" : "s")).c_str(),
               kind.form);
    auto require_whole = [&](Py_ssize_t at, const std::string& what) {
        py::object v = record[py::int_(at)];
        if (PyIndex_Check(v.ptr())) return;
        std::string text = "has " + what + " that is no whole number";
        if (const std::optional<py::object> number = convert::float_count(v, what.c_str()))
            text += ", not " + convert::to_text(py::repr(*number)) + " (pass round(...))";
        refuse(PyExc_TypeError, text.c_str(), kind.form);
    };
    require_whole(kind.colourAt, "a material tag");
    // The count's name as the record's form writes it.
    const py::list names = py::str(kind.form).attr("split")(", ");
    for (Py_ssize_t at = 3; at < kind.countsEnd; ++at)
        require_whole(at, "a " + convert::to_text(names[py::int_(at)]));
}

// What the drawing and the module's drawers call on axes given in FigAx.
constexpr const char* kAxesCalls[] = {"fill",           "plot",       "add_artist", "patches",
                                      "update_datalim", "autoscale",  "set_xlabel", "set_ylabel",
                                      "set_title",      "set_aspect", "get_xlim",   "set_xlim",
                                      "tick_params"};

// drawFiberSection's own defaults and the options it reads, in order.
constexpr std::array<OptionDefault, 5> kDefaults{{
    {"FigAx", empty_list()},
    {"figSizeH", int_value(3)},
    {"figSizeV", int_value(3)},
    {"DPI", int_value(200)},
    {"showFig", flag_value(true)},
}};
// clang-format off
#define RV_FIBER_SECTION_OPTIONS(read, late) \
    read(FigAx) read(figSizeH) read(figSizeV) read(DPI) read(showFig)
// clang-format on
struct FiberSectionOptions {
    RV_OPTIONS(FiberSectionOptions, RV_FIBER_SECTION_OPTIONS)
};

}  // namespace

py::object drawFiberSection(Arguments& c) {
    auto [FiberSectionCommandData, SectionLabel] = c.args<2>();
    // The collector waits until the drawing is done (see GcPause).
    GcPause gc;
    // Its records are walked through items(): anything else is refused before a figure is made.
    py::object items = pyops::attribute_or_none(FiberSectionCommandData, "items");
    if (items.is_none())
        pyops::raise(
            PyExc_TypeError,
            py::str("drawFiberSection: FiberSectionCommandData must be a dict of command records "
                    "(label -> ['patch', ...], as the section builders make it), not {}")
                .format(py::type::of(FiberSectionCommandData).attr("__name__")));
    py::object getKWargsDefaultsModelView = sibling("getKWargsDefaultsModelView");
    py::object setKWarg = sibling("setKWarg");
    py::object getColorListBlueGrays = sibling("getColorListBlueGrays");
    const RecordKinds kinds;
    Pyplot plt;

    py::object thisColorList = getColorListBlueGrays();
    DrawingOptions options("drawFiberSection", c.kwargs, getKWargsDefaultsModelView, setKWarg);
    options.set_defaults(kDefaults);
    FiberSectionOptions o;
    options.read(o);
    const GivenAxes given{"drawFiberSection", kAxesCalls, kFlatDrawing};
    Pyplot::check_given(o.FigAx, given);

    for (py::handle entry : pyops::read_items(pyops::call_back(items)))
        check_record(kinds, entry[py::int_(0)], entry[py::int_(1)]);

    ClosesOnFailure closes;
    // Its own figure keeps room for the axis labels and tick labels of any section's numbers
    // (matplotlib's constrained layout, at each draw); a caller's figure keeps its own layout.
    const OpenedFigure drawing =
        plt.open(o.FigAx, SectionLabel,
                 {py::dict("figsize"_a = py::make_tuple(o.figSizeH, o.figSizeV), "dpi"_a = o.DPI,
                           "facecolor"_a = "w", "edgecolor"_a = "k", "layout"_a = "constrained")},
                 given);
    const Axes& axModel = drawing.ax;
    closes.watch(drawing);
    const bool shown = pyops::truthy(o.showFig);

    {
        const std::size_t circlesFrom = axModel.patches().size();
        // The map is drawn through one set of pens, each look resolved once, while a record's
        // drawer is the module's own: that spares each record a call, an artist layer and its looks
        // of its own. A caller's replacement is called for its records, once everything drawn so
        // far has joined the limits, as it would after the module's own drawers.
        Artists art(axModel);
        SectionPens pens(art);
        const py::object& pyplot = plt.as_object();
        const py::object& ax = axModel.object();
        for (py::handle entry : pyops::read_items(pyops::call_back(items))) {
            py::object record = entry[py::int_(1)];
            const RecordKinds::Word* word = kinds.word_of(record);
            if (!word) continue;
            const RecordKinds::Kind& kind = RecordKinds::kind_of(*word, record);
            py::object colour = colour_of(thisColorList, record[py::int_(kind.row.colourAt)]);
            if (kind.own) {
                (pens.*kind.row.pen)(colour, record);
                continue;
            }
            pens.before_callers_drawer();
            if (kind.row.givenPyplot) pyops::call_back(kind.drawer, pyplot, ax, colour, record);
            else pyops::call_back(kind.drawer, ax, colour, record);
        }
        // The walk's end owns the flush (limits, then the stale mark): the layer's destructor
        // flushes only for an error that unwinds past it, and reports none.
        // The circles a caller's drawer may have added are found among the axes' patches, with
        // the pens' own.
        art.finish();
        take_in_circles(axModel, pens.callers_drew() ? circle_corners(plt, axModel, circlesFrom)
                                                     : pens.circle_corners());
    }

    axModel.set_xlabel("<------------- local-z", "fontsize"_a = 6);
    axModel.set_ylabel("local-y ------------->", "fontsize"_a = 6);
    axModel.set_title(SectionLabel, "fontsize"_a = 7);
    axModel.set_aspect("equal", "adjustable"_a = "box");
    // z grows to the left: the horizontal limits, whatever they are now, set back swapped.
    py::object limits = axModel.get_lim("x");
    axModel.set_lim("x", limits[py::int_(1)], limits[py::int_(0)]);
    axModel.tick_params("x", "labelsize"_a = 6, "rotation"_a = 0);
    axModel.tick_params("y", "labelsize"_a = 6, "rotation"_a = 0);
    if (shown) plt.show();
    return py::make_tuple(drawing.figure, axModel.object());
}

}  // namespace rv::sections

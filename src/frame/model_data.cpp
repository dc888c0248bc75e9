// buildModelData: completes a frame description in place with its grid, node and element
// records, tag indexes, attached fixities and loads, and the largest load values.
#include "frame/frame.h"

#include "common/deps/stdlib.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"

#include <array>
#include <string>

namespace rv::frame {

namespace {

constexpr long kColumnTagOffset = 1;
constexpr long kBeamTagOffset = 2;
constexpr long kRightUpDiagonalOffset = 3;
constexpr long kRightDownDiagonalOffset = 4;

// Tags are 100 x floor + line and offset x 10000 + 100 x level + position: one more story
// or bay and they collide.
constexpr std::size_t kMaxStoriesOrBays = 99;

py::int_ node_tag(long floor, long line) { return py::int_(100 * floor + line); }

py::int_ element_tag(long offset, long level, long position) {
    return py::int_(offset * 10000 + 100 * level + position);
}

bool is_no_member(py::handle entry) { return pyops::eq(entry, py::int_(0)); }

// Every top-level key the frame tool reads: the caller's and those buildModelData writes.
constexpr std::array<const char*, 27> kFrameKeys{"StoryHeights",
                                                 "BayWidths",
                                                 "Dim",
                                                 "SectionLibrary",
                                                 "NodeFixity",
                                                 "ColumnSectionStoryArray",
                                                 "BeamSectionFloorArray",
                                                 "BeamMomentRelease",
                                                 "RightUpDiagonalSectionStoryArray",
                                                 "RightDownDiagonalSectionStoryArray",
                                                 "DistributedGravityLoad",
                                                 "NodalLoad",
                                                 "NStory",
                                                 "NFloor",
                                                 "NBay",
                                                 "NColumnLine",
                                                 "XcoordList",
                                                 "Xmax",
                                                 "YcoordList",
                                                 "Ymax",
                                                 "DistributedGravityLoad_Max",
                                                 "NodalLoad_Max",
                                                 "NodalMoment_Max",
                                                 "NodeDataArray",
                                                 "NodeTagArray",
                                                 "ElementDataArray",
                                                 "EleTagArray"};

// A key the frame tool does not read is the caller's own and stays (a title, a note); one close to
// a key it reads is most likely that key misspelt ("NodalLoads"), which would leave a frame
// unloaded or unbuilt without a word: one UserWarning names each such key with the key it is close
// to, judged as a misspelt drawing option is (difflib, ignoring case).
void warn_of_misspelt_keys(py::handle model) {
    py::list names;
    py::set known;
    for (const char* name : kFrameKeys) {
        names.append(py::str(name));
        known.add(py::str(name));
    }
    py::list parts;
    for (py::handle key : pyops::read_view(model, "keys")) {
        if (!PyUnicode_Check(key.ptr()) || pyops::contains(known, key)) continue;
        py::object match = closest_name(key, names);
        if (match.is_none()) continue;
        parts.append(py::str("{!r} (did you mean {!r}?)").format(key, match));
    }
    if (parts.empty()) return;
    pyops::warn(PyExc_UserWarning,
                py::str("buildModelData: the frame description holds keys that the frame tool does "
                        "not read, close to keys it reads: {}; they are ignored")
                    .format(py::str("; ").attr("join")(parts)));
}

// A description's required key: KeyError naming it, and what it holds, when a dict lacks it.
py::object required(py::handle model, const char* key, const char* holds) {
    if (PyDict_Check(model.ptr()) && !pyops::find(model, py::str(key)))
        pyops::raise(PyExc_KeyError,
                     py::str("buildModelData: the frame description has no {!r}: give {}")
                         .format(py::str(key), holds));
    return model[key];
}

// A table of rows of the description, one row per story or floor and one entry per column line or
// bay, for the message of a row too short.
struct RowTable {
    const char* name;  // the table's key in the description
    const char* unit;  // "column line" or "bay"
    const char* each;  // what one entry is
};
constexpr RowTable kColumnRows{"ColumnSectionStoryArray", "column line",
                               "a section label, or 0 for no column"};
constexpr RowTable kBeamRows{"BeamSectionFloorArray", "bay", "a section label, or 0 for no beam"};
constexpr RowTable kReleaseRows{"BeamMomentRelease", "bay",
                                "a release code: 0, 'None', 'NodeI', 'NodeJ' or 'NodeIJ'"};
constexpr RowTable kRisingRows{"RightUpDiagonalSectionStoryArray", "bay",
                               "a section label, or 0 for no diagonal"};
constexpr RowTable kFallingRows{"RightDownDiagonalSectionStoryArray", "bay",
                                "a section label, or 0 for no diagonal"};
constexpr RowTable kLoadRows{"DistributedGravityLoad", "bay", "a load per unit length, or 0"};

// The i-th entry of the caller's row `key` of `table`, which the frame has `count` places for: a
// sized row shorter than that is refused with IndexError naming the row, its length and the length
// expected; any other row answers for itself.
py::object entry_at(py::handle row, long i, const RowTable& table, py::handle key, long count) {
    if (py::hasattr(row, "__len__")) {
        const std::size_t n = py::len(row);
        if (static_cast<std::size_t>(i) >= n)
            pyops::raise(PyExc_IndexError,
                         py::str("{}[{!r}] holds {} entr{}, and the frame has {} {}{}: give one "
                                 "entry per {}, left to right ({})")
                             .format(table.name, key, n, n == 1 ? "y" : "ies", count, table.unit,
                                     count == 1 ? "" : "s", table.unit, table.each));
    }
    return row[py::int_(i)];
}

// Refused before anything is written, so the description stays as the caller gave it.
void check_size(std::size_t stories, std::size_t bays) {
    if (stories <= kMaxStoriesOrBays && bays <= kMaxStoriesOrBays) return;
    std::string got;
    if (stories > kMaxStoriesOrBays) got = std::to_string(stories) + " stories";
    if (bays > kMaxStoriesOrBays)
        got += (got.empty() ? "" : " and ") + std::to_string(bays) + " bays";
    pyops::raise(PyExc_ValueError,
                 "buildModelData supports at most 99 stories and 99 bays (got " + got + ")");
}

// [0.0, d0, d0 + d1, ...] with Python's addition, one entry per distance plus the origin.
py::list running_sums(py::handle distances, std::size_t count) {
    py::list sums;
    py::object sum = py::float_(0.0);
    sums.append(sum);
    for (std::size_t i = 0; i < count; ++i) {
        sum = sum + distances[py::int_(i)];
        sums.append(sum);
    }
    return sums;
}

py::dict node_record(long floor, long line, py::handle x, py::handle y) {
    py::dict node;
    node["NodeTag"] = node_tag(floor, line);
    node["Xcoord"] = x;
    node["Ycoord"] = y;
    node["NodeType"] = "Beam-Column Intersection";
    node["Floor"] = floor;
    node["ColumnLine"] = line;
    if (floor == 0) {
        py::dict fixed;
        fixed["dX"] = 1;
        fixed["dY"] = 1;
        fixed["rZ"] = 1;
        node["NodeFixity"] = fixed;
    }
    return node;
}

py::dict column_record(long story, long line, py::handle label) {
    py::dict column;
    column["ElementTag"] = element_tag(kColumnTagOffset, story, line);
    column["StructuralElement"] = "Column";
    column["Story"] = story;
    column["ColumnLine"] = line;
    column["Floor"] = -999;
    column["Bay"] = -999;
    column["NodeI"] = node_tag(story - 1, line);
    column["NodeJ"] = node_tag(story, line);
    column["SectionLabel"] = label;
    return column;
}

// Beams and diagonals: level is the floor (for a diagonal, the floor at its upper end).
py::dict bay_member_record(const char* kind, long offset, long level, long bay, py::int_ nodeI,
                           py::int_ nodeJ, py::handle label) {
    py::dict member;
    member["ElementTag"] = element_tag(offset, level, bay);
    member["StructuralElement"] = kind;
    member["Floor"] = level;
    member["Bay"] = bay;
    member["Story"] = -999;
    member["ColumnLine"] = -999;
    member["NodeI"] = nodeI;
    member["NodeJ"] = nodeJ;
    member["SectionLabel"] = label;
    return member;
}

// The node record that a fixity or load key (floor, line, labels) of `table` names. A key off the
// grid is refused with KeyError naming the key and the grid: its tag 100 x floor + line could name
// another floor's node.
py::object keyed_node(py::handle key, const py::dict& nodeTags, const py::dict& nodes,
                      const char* table, long NS, long NB) {
    py::object floor = key[py::int_(0)], line = key[py::int_(1)];
    py::object gridPoint = py::make_tuple(floor, line);
    if (!pyops::contains(nodeTags, gridPoint))
        pyops::raise(PyExc_KeyError,
                     py::str("{} key {!r} names floor {!r}, column line {!r}, which the frame does "
                             "not have: its floors are 0 to {} and its column lines 0 to {}")
                         .format(table, key, floor, line, NS, NB));
    return nodes[nodeTags[gridPoint]];
}

// The record's inner dictionary under `name`, made on first use.
py::object inner_dict(py::handle record, const char* name) {
    if (!pyops::contains(record, name)) record[name] = py::dict();
    return record[name];
}

// Adds `value` under `label`: set on first sight, Python's addition afterwards.
void accumulate(py::handle table, py::handle label, py::handle value) {
    if (pyops::contains(table, label)) table[label] = py::object(table[label]) + value;
    else table[label] = value;
}

void raise_if_greater(py::object& maximum, py::handle value) {
    py::object magnitude = pyops::abs(value);
    if (pyops::gt(magnitude, maximum)) maximum = magnitude;
}

}  // namespace

py::object buildModelData(Arguments& c) {
    auto [model] = c.args<1>();
    warn_of_misspelt_keys(model);
    py::object storyHeights =
        required(model, "StoryHeights", "the story heights, bottom story first");
    py::object bayWidths = required(model, "BayWidths", "the bay widths, left bay first");
    const std::size_t nStory = py::len(storyHeights);
    const std::size_t nBay = py::len(bayWidths);
    check_size(nStory, nBay);
    const long NS = static_cast<long>(nStory), NB = static_cast<long>(nBay);

    if (pyops::contains(model, "Dim")) model["Dim"] = "2D";
    model["NStory"] = NS;
    model["NFloor"] = NS + 1;
    model["NBay"] = NB;
    model["NColumnLine"] = NB + 1;
    py::list x = running_sums(bayWidths, nBay);
    model["XcoordList"] = x;
    model["Xmax"] = x[NB];
    py::list y = running_sums(storyHeights, nStory);
    model["YcoordList"] = y;
    model["Ymax"] = y[NS];

    py::dict nodes, nodeTags, elements, eleTags;
    for (long f = 0; f <= NS; ++f) {
        for (long line = 0; line <= NB; ++line) {
            nodes[node_tag(f, line)] = node_record(f, line, x[line], y[f]);
            nodeTags[py::make_tuple(f, line)] = node_tag(f, line);
        }
    }

    if (pyops::contains(model, "NodeFixity")) {
        for (py::handle item : pyops::read_view(model["NodeFixity"], "items")) {
            py::object key = item[py::int_(0)], value = item[py::int_(1)];
            py::object node = keyed_node(key, nodeTags, nodes, "NodeFixity", NS, NB);
            py::object fixity = inner_dict(node, "NodeFixity");
            for (py::handle label : pyops::read_items(key[py::int_(2)].attr("split")(",")))
                fixity[label] = value;
        }
    }

    if (pyops::contains(model, "ColumnSectionStoryArray")) {
        py::object columns = model["ColumnSectionStoryArray"];
        for (long s = 1; s <= NS; ++s) {
            if (!pyops::contains(columns, py::int_(s))) continue;
            // columns are taken as a list; beam and diagonal rows as given
            py::list row = pyops::read_list(columns[py::int_(s)]);
            for (long line = 0; line <= NB; ++line) {
                py::object label = entry_at(row, line, kColumnRows, py::int_(s), NB + 1);
                if (is_no_member(label)) continue;
                elements[element_tag(kColumnTagOffset, s, line)] = column_record(s, line, label);
                eleTags[py::make_tuple("Column", s, line)] = element_tag(kColumnTagOffset, s, line);
            }
        }
    }

    if (pyops::contains(model, "BeamSectionFloorArray")) {
        py::object beams = model["BeamSectionFloorArray"];
        py::object releases = pyops::contains(model, "BeamMomentRelease")
                                  ? py::object(model["BeamMomentRelease"])
                                  : py::object(py::dict());
        for (long f = 0; f <= NS; ++f) {
            if (!pyops::contains(beams, py::int_(f))) continue;
            py::object row = beams[py::int_(f)];
            const bool released = pyops::contains(releases, py::int_(f));
            py::object codes =
                released ? py::object(releases[py::int_(f)]) : py::object(py::none());
            for (long b = 1; b <= NB; ++b) {
                py::object label = entry_at(row, b - 1, kBeamRows, py::int_(f), NB);
                if (is_no_member(label)) continue;
                py::dict beam = bay_member_record("Beam", kBeamTagOffset, f, b, node_tag(f, b - 1),
                                                  node_tag(f, b), label);
                if (released)
                    beam["BeamMomentRelease"] =
                        entry_at(codes, b - 1, kReleaseRows, py::int_(f), NB);
                elements[element_tag(kBeamTagOffset, f, b)] = beam;
                eleTags[py::make_tuple("Beam", f, b)] = element_tag(kBeamTagOffset, f, b);
            }
        }
    }

    struct Diagonal {
        const RowTable& input;
        const char* kind;
        long offset;
        bool rising;
    };
    for (const Diagonal& d :
         {Diagonal{kRisingRows, "RightUpDiagonal", kRightUpDiagonalOffset, true},
          Diagonal{kFallingRows, "RightDownDiagonal", kRightDownDiagonalOffset, false}}) {
        if (!pyops::contains(model, d.input.name)) continue;
        py::object diagonals = model[d.input.name];
        for (long s = 1; s <= NS; ++s) {
            if (!pyops::contains(diagonals, py::int_(s))) continue;
            py::object row = diagonals[py::int_(s)];
            for (long b = 1; b <= NB; ++b) {
                py::object label = entry_at(row, b - 1, d.input, py::int_(s), NB);
                if (is_no_member(label)) continue;
                // Rising: lower left to upper right; falling: upper left to lower right.
                py::int_ nodeI = d.rising ? node_tag(s - 1, b - 1) : node_tag(s, b - 1);
                py::int_ nodeJ = d.rising ? node_tag(s, b) : node_tag(s - 1, b);
                elements[element_tag(d.offset, s, b)] =
                    bay_member_record(d.kind, d.offset, s, b, nodeI, nodeJ, label);
                eleTags[py::make_tuple(d.kind, s, b)] = element_tag(d.offset, s, b);
            }
        }
    }

    py::object distributedMax = py::int_(0);
    if (pyops::contains(model, "DistributedGravityLoad")) {
        for (py::handle item : pyops::read_view(model["DistributedGravityLoad"], "items")) {
            py::object floor = item[py::int_(0)], row = item[py::int_(1)];
            for (long b = 1; b <= NB; ++b) {
                py::object w = entry_at(row, b - 1, kLoadRows, floor, NB);
                raise_if_greater(distributedMax, w);
                // Found through the beam index, not 20000 + 100 x floor + bay: a floor key off
                // the grid must not reach another member's record.
                py::object beamKey = py::make_tuple("Beam", floor, b);
                if (pyops::contains(eleTags, beamKey)) {
                    accumulate(elements[eleTags[beamKey]], py::str("DistributedGravityLoad"), w);
                } else if (!pyops::eq(w, py::int_(0))) {
                    pyprint(py::str("You have defined a distributed gravity load on Floor=") +
                            py::str(floor) + py::str(" Bay=") + py::str(py::int_(b)) +
                            py::str(" of ") + py::str(w) + py::str(", where there is no beam!"));
                }
            }
        }
    }
    model["DistributedGravityLoad_Max"] = distributedMax;

    py::object loadMax = py::int_(0), momentMax = py::int_(0);
    py::list nodalLoads;  // (key, value, node tag) of every entry, for the warning after pruning
    if (pyops::contains(model, "NodalLoad")) {
        for (py::handle item : pyops::read_view(model["NodalLoad"], "items")) {
            py::object key = item[py::int_(0)], value = item[py::int_(1)];
            py::object node = keyed_node(key, nodeTags, nodes, "NodalLoad", NS, NB);
            nodalLoads.append(py::make_tuple(key, value, node["NodeTag"]));
            py::object labels = key[py::int_(2)];
            const bool moment =
                pyops::eq(labels, py::str("MZ")) || pyops::eq(labels, py::str("Mz"));
            raise_if_greater(moment ? momentMax : loadMax, value);
            py::object loads = inner_dict(node, "NodalLoad");
            for (py::handle label : pyops::read_items(labels.attr("split")(",")))
                accumulate(loads, label, value);
        }
    }
    model["NodalLoad_Max"] = loadMax;
    model["NodalMoment_Max"] = momentMax;

    // Nodes that no member uses go, with their fixities and loads.
    py::set used;
    for (py::handle item : pyops::read_view(elements, "items")) {
        py::object element = item[py::int_(1)];
        if (is_no_member(element["SectionLabel"])) continue;
        used.add(element["NodeI"]);
        used.add(element["NodeJ"]);
    }
    for (py::handle tag : pyops::read_list(pyops::call_back(nodes.attr("keys")))) {
        if (!pyops::contains(used, tag)) nodes.attr("pop")(tag);
    }
    // A load on a removed node cannot act: said, like a distributed load without its beam.
    for (py::handle entry : nodalLoads) {
        py::object key = entry[py::int_(0)], value = entry[py::int_(1)];
        if (pyops::contains(used, entry[py::int_(2)]) || pyops::eq(value, py::int_(0))) continue;
        pyprint(py::str("You have defined a nodal load on Floor=") + py::str(key[py::int_(0)]) +
                py::str(" ColumnLine=") + py::str(key[py::int_(1)]) + py::str(" of ") +
                py::str(key[py::int_(2)]) + py::str("=") + py::str(value) +
                py::str(", where there is no member!"));
    }

    model["NodeDataArray"] = nodes;
    model["NodeTagArray"] = nodeTags;
    model["ElementDataArray"] = elements;
    model["EleTagArray"] = eleTags;
    return model;
}

}  // namespace rv::frame

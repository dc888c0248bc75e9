// getMaterialInputArray and getInputArray_AggregatorSection: a caller's dictionary turned into
// the argument list of an OpenSees command.
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "sections/sections.h"

#include <array>

namespace rv::sections {

namespace {

// Parameters a TrilinearHysteretic record gets when it lacks them, as the numbers OpenSees reads.
struct TrilinearDefault {
    const char* key;
    // When true, the value is stored as a Python int (8 becomes int 8), otherwise as a float.
    bool integer;
    double value;
};
// Keys the record already has are left unchanged; only absent ones are added.
constexpr std::array<TrilinearDefault, 8> kTrilinearDefaults{{
    {"rDu", true, 8},
    {"rDx", true, 10},
    {"rCx", false, 0.33},
    {"pinchX", false, 1.0},
    {"pinchY", false, 1.0},
    {"damage1", false, 0.0},
    {"damage2", false, 0.0},
    {"betaUnload", false, 0.0},
}};

// This order sets the output order, whatever order the map's keys are in.
constexpr std::array<const char*, 6> kAggregatorLabels{"P", "Vy", "Vz", "T", "My", "Mz"};

}  // namespace

// Handles two labels and returns [E] for either. TrilinearHysteretic first writes any missing
// defaults into the caller's own dictionary. Any other label is printed as a message and gives -1,
// with nothing raised.
py::object getMaterialInputArray(Arguments& c) {
    auto [thisMaterialData] = c.args<1>();
    py::list InputArray;
    auto label = [&] { return thisMaterialData["MaterialModelLabel"]; };
    if (pyops::eq(label(), py::str("Elastic"))) {
        InputArray.append(thisMaterialData["E"]);
        return InputArray;
    }
    if (pyops::eq(label(), py::str("TrilinearHysteretic"))) {
        for (const TrilinearDefault& d : kTrilinearDefaults) {
            py::str key(d.key);
            if (pyops::contains(thisMaterialData, key)) continue;
            // For example, an absent rDu becomes int 8 and an absent rCx becomes float 0.33.
            thisMaterialData[key] = d.integer
                                        ? py::object(py::int_(static_cast<long long>(d.value)))
                                        : py::object(py::float_(d.value));
        }
        InputArray.append(thisMaterialData["E"]);
        return InputArray;
    }
    py::object message = py::str("this Material cannot be defined! MaterialModelLabel ") + label() +
                         py::str(" does not exist!");
    pyprint(message);
    return py::int_(-1);
}

// Keys outside the six labels are ignored, except "-section". For example,
// {"My":3,"P":1,"-section":7} gives [1,"P",3,"My","-section",7].
py::object getInputArray_AggregatorSection(Arguments& c) {
    auto [MaterialTagMap] = c.args<1>();
    py::list InputArray;
    for (const char* text : kAggregatorLabels) {
        py::str label(text);
        if (!pyops::contains(MaterialTagMap, label)) continue;
        InputArray.append(MaterialTagMap[label]);
        InputArray.append(label);
    }
    py::str section("-section");
    // Comes last, with the word before the value, the reverse of the pairs above.
    if (pyops::contains(MaterialTagMap, section)) {
        InputArray.append(section);
        InputArray.append(MaterialTagMap[section]);
    }
    return InputArray;
}

}  // namespace rv::sections

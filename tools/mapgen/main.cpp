// Writes assets/maps/map01.json .. map07.json from the designs in MapDesigns.cpp. Run by hand after a
// design change; the output is committed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/CommandLine.h"
#include "tools/mapgen/MapDesign.h"
#include "tools/mapgen/MapGenerator.h"

namespace {

// Turns the map designs into JSON files, one after another. main settles the target folder from
// the arguments, then for each design builds a MapGenerator, runs Generate and, if that succeeds,
// hands ToJson to Write, which prints the tree recursively. Generate has to come before Warnings,
// ToJson and Summary, because it fills the state they report. A design that fails is reported and
// counted while the rest still run, and any failure makes the exit code 1.
constexpr const char* kUsage =
    "usage: mapgen [options]\n"
    "  --out DIR   folder the map files are written to (default: the project's assets/maps)\n";

// Objects one member a line, arrays of numbers and of points on one line: readable and diffable.
void Write(std::ostream& out, const nlohmann::ordered_json& j, int indent) {
    const std::string pad(indent * 2, ' ');
    const std::string inner((indent + 1) * 2, ' ');
    // True when the elements are scalars or two-element arrays that begin with a number:
    // [[1.5,2],[3,4]] stays on one line, while [[1,2,3]] and an array of objects are spread over
    // several.
    auto flat = [](const nlohmann::ordered_json& a) {
        for (const auto& e : a) {
            if (e.is_structured() && !(e.is_array() && e.size() == 2 && e[0].is_number())) return false;
        }
        return true;
    };
    if (j.is_object()) {
        out << "{\n";
        bool first = true;
        for (const auto& [key, value] : j.items()) {
            out << (first ? "" : ",\n") << inner << nlohmann::ordered_json(key).dump() << ": ";
            Write(out, value, indent + 1);
            first = false;
        }
        out << "\n" << pad << "}";
    } else if (j.is_array() && (j.empty() || flat(j))) {
        out << j.dump();
    } else if (j.is_array()) {
        out << "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out << (i ? ",\n" : "") << inner;
            Write(out, j[i], indent + 1);
        }
        out << "\n" << pad << "]";
    } else {
        out << j.dump();
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = std::string(GAME_ASSETS_DIR) + "/maps";
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        if (args.Arg() == "--out") {
            dir = args.Value();
        } else if (args.IsHelp()) {
            args.Help();
        } else {
            args.Unknown();
        }
    }
    // The outcome of create_directories is ignored; the check after it decides, so a folder that
    // already existed passes just like a new one.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) {
        std::cerr << "mapgen: cannot make the folder " << dir << "\n";
        return 1;
    }
    std::cout << "Writing map files to " << dir << "\n";
    int failures = 0;
    for (const MapDesign& spec : AllMapDesigns()) {
        MapGenerator generator(spec);
        std::string error;
        if (!generator.Generate(&error)) {
            std::cerr << "map " << spec.number << ": " << error << "\n";
            ++failures;
            continue;
        }
        for (const auto& w : generator.Warnings()) std::cerr << "warning: " << w << "\n";
        char name[32];
        std::snprintf(name, sizeof name, "/map%02d.json", spec.number);
        // Binary mode stops Windows from writing \n as \r\n, so the line ends are the same on each
        // platform.
        std::ofstream out(dir + name, std::ios::binary);
        Write(out, generator.ToJson(), 0);
        out << "\n";
        if (!out) {
            std::cerr << "cannot write " << dir << name << "\n";
            ++failures;
            continue;
        }
        std::cout << generator.Summary() << "\n";
    }
    return failures == 0 ? 0 : 1;
}

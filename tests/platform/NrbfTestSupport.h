/*
 * Gives the stream tests their file access and their ready-made game objects. The path and read
 * helpers find and load golden files, while the builders put together regions, actions, moves,
 * lists and a whole turn inside a caller's Graph. The builders nest: a turn holds a list of moves,
 * and a move holds an action and optional data with two regions. Since tests compare the written
 * bytes with recorded streams, member names, types and order in the builders are part of the
 * expected result.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/nrbf/Collections.h"
#include "platform/nrbf/Graph.h"

namespace nrbf_test {

using namespace platform::nrbf;

// GAME_SHARED_DIR is a macro the build has to define as a path string.
inline std::filesystem::path GoldenDir() {
    return std::filesystem::path(GAME_SHARED_DIR) / "spec-data" / "nrbf";
}

// A file that cannot be opened gives an empty vector and no error, so tests check that a golden
// exists before reading it.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::filesystem::path& path) {
    // Binary mode keeps line ends as they are stored, which the exact comparison with DumpText
    // depends on.
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline const std::string kLib(kGameLibrary);

// C# stores an automatic property in a hidden field of this form, and streams carry field names:
// Prop("Amount") gives "<Amount>k__BackingField". Plain fields such as "TargetId" are passed
// without it.
inline std::string Prop(const std::string& name) {
    return "<" + name + ">k__BackingField";
}

// The record shapes of a turn, built the way the game's mapping builds them.
inline Object* FullRegionID(Graph& g, int map, int continent, int region) {
    // ValueType marks the object as a struct, which is written in place where it is used and not
    // by reference.
    return g.Build("FullRegionID", kLib)
        .Int32("mapId", map)
        .Int32("continentId", continent)
        .Int32("regionId", region)
        .ValueType()
        .Done();
}

// Both enum members have the type ActionType, and amount sits between them in the arguments, so
// swapped numbers would still compile.
inline Object* ActionInfo(Graph& g, int type, int amount, int origin) {
    return g.Build("ActionInfo", kLib)
        .Enum(Prop("ActionType"), "ActionType", type)
        .Int32(Prop("Amount"), amount)
        .Enum(Prop("OriginActionType"), "ActionType", origin)
        .Done();
}

inline Object* ActionData(Graph& g, int target, bool decision, Object* targetRegion, Object* sourceRegion) {
    return g.Build("ActionData", kLib)
        .Int32("TargetId", target)
        .Bool("Decision", decision)
        .Ref("TargetRegionID", MemberType::Class("FullRegionID", kLib), targetRegion)
        .Ref("SourceRegionID", MemberType::Class("FullRegionID", kLib), sourceRegion)
        .Done();
}

// A null data argument leaves the member in place with its declared class and a null value.
inline Object* MoveInfo(Graph& g, int player, Object* action, Object* data) {
    return g.Build("MoveInfo", kLib)
        .Int32("PlayerID", player)
        .Ref(Prop("ActionInfo"), MemberType::Class("ActionInfo", kLib), action)
        .Ref(Prop("ActionData"), MemberType::Class("ActionData", kLib), data)
        .Done();
}

// With capacity and version left at -1, NewList works them out from the count: two objects give a
// capacity of 4 and version 2. Pass both to describe a list that came about in another way.
inline Object* ListOf(Graph& g, const std::string& item, const std::vector<Object*>& objects,
                      int capacity = -1, int version = -1) {
    std::vector<Value> values;
    for (Object* o : objects) values.push_back(Value::Ref(o));
    return Collections::NewList(g, MemberType::Class(item, kLib), std::move(values), capacity, version);
}

// The turn of the golden stream "turn".
inline Object* GoldenTurn(Graph& g) {
    // Each move gets regions of its own even where the numbers are equal, as structs are not
    // shared between holders.
    std::vector<Object*> moves = {
        MoveInfo(g, 1, ActionInfo(g, 7, 1, 7), nullptr),
        MoveInfo(g, 1, ActionInfo(g, 3, 1, 2),
                 ActionData(g, 1, true, FullRegionID(g, 0, 0, 0), FullRegionID(g, 0, 1, 0))),
        MoveInfo(g, 1, ActionInfo(g, 3, 2, 2),
                 ActionData(g, 1, false, FullRegionID(g, 0, 0, 0), FullRegionID(g, 0, 1, 0))),
    };
    // The fixture made this list from an array: capacity = count, no changes counted.
    Object* doneMoves = ListOf(g, "MoveInfo", moves, 3, 0);
    // An empty list keeps the defaults: capacity 0, with the item array that empty lists of one
    // type share.
    Object* actions = ListOf(g, "ActionInfo", {});
    // The members stand in the order of the recorded stream; moving one changes the bytes and
    // breaks the comparison with turn.bin.
    return g.Build("ComplexPlayerTurnInfo", kLib)
        .Int32("PlayerId", 1)
        .Int32("SelectedActionCardId", 3)
        .Int32("SelectedActionSetId", 1)
        .Bool("SettlersUsed", false)
        .Int32("SettlersTargetPlayerId", -1)
        .Bool("BuildersUsed", false)
        .Bool("ShipUsed", true)
        .Ref("DoneMoves", MemberType::SystemClass(doneMoves->ClassName()), doneMoves)
        .Ref("ActionInfo", MemberType::SystemClass(actions->ClassName()), actions)
        .Done();
}

}  // namespace nrbf_test

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/nrbf/Graph.h"

namespace platform::nrbf {

// The platform's generic collections in the form its formatter writes them:
// List`1 (_items: the item array at the list's capacity with a null tail, _size, _version) and
// Dictionary`2 (Version, Comparer, HashSize, KeyValuePairs: an array of KeyValuePair`2 {key, value}).
// Readers are lenient where peers differ: any comparer class, any capacity, any declared pair types.
class Collections {
  public:
    struct Entry {
        Value key;
        Value value;
    };

    static std::string ListClassName(const MemberType& item);
    static std::string DictionaryClassName(const MemberType& key, const MemberType& value);
    static std::string PairClassName(const MemberType& key, const MemberType& value);
    static std::string ComparerClassName(const MemberType& key);
    // The generic definitions the collections use, for Reader::AllowClasses.
    static std::vector<std::string> AllowedClassNames();

    // Capacity of a list grown by adding `count` items one by one to an empty list (0, 4, 8, 16 ...).
    static int32_t ListCapacity(int32_t count);
    // Bucket count of a map grown by adding `count` entries one by one to an empty map (0, 3, 7, 17 ...).
    static int32_t DictionaryHashSize(int32_t count);

    // A list of `items`; `capacity` < 0 takes the growth rule, `version` < 0 the item count. A list of
    // capacity 0 shares the graph's one empty item array of its type, as the platform's lists do.
    static Object* NewList(Graph& graph, const MemberType& item, std::vector<Value> items,
                           int32_t capacity = -1, int32_t version = -1);
    // The items of a list (its count, not its capacity); none, with a reason, for anything else.
    static std::optional<std::vector<Value>> ListItems(const Object* list, std::string* error = nullptr);

    // A map of `entries` in this order; `comparer` null makes a new equality comparer of the key type
    // (pass one to share it between maps); `version` < 0 takes the entry count.
    static Object* NewDictionary(Graph& graph, const MemberType& key, const MemberType& value,
                                 const std::vector<Entry>& entries, Object* comparer = nullptr,
                                 int32_t version = -1);
    static Object* NewComparer(Graph& graph, const MemberType& key);
    // The entries of a map in stored order; none, with a reason, for anything else.
    static std::optional<std::vector<Entry>> DictionaryEntries(const Object* map,
                                                               std::string* error = nullptr);
};

}  // namespace platform::nrbf

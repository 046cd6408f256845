/*
 * Builds lists and maps as graph objects in the layout the .NET binary formatter uses, and reads
 * them back into plain vectors. Class names are put together from a generic definition and its
 * argument types; the readers match only the definition, so any argument types pass. Capacities
 * and bucket counts are computed to follow the growth of the real collections. The objects made
 * belong to the graph passed in, and the vectors returned by the readers still point into the
 * graph.
 */
#include "platform/nrbf/Collections.h"

namespace platform::nrbf {

namespace {

constexpr const char* kList = "System.Collections.Generic.List`1";
constexpr const char* kDictionary = "System.Collections.Generic.Dictionary`2";
constexpr const char* kPair = "System.Collections.Generic.KeyValuePair`2";
constexpr const char* kComparer = "System.Collections.Generic.ObjectEqualityComparer`1";

// A string shorter than the prefix compares unequal, so no length check is needed.
bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Each type gets its own brackets inside an outer pair: types A and B give [[A],[B]], and a single
// A gives [[A]].
std::string Args(std::initializer_list<const MemberType*> types) {
    std::string out = "[";
    bool first = true;
    for (const MemberType* t : types) {
        if (!first) out += ",";
        first = false;
        out += "[" + t->QualifiedName() + "]";
    }
    return out + "]";
}

// The type a pair's slot is written with: a general object slot takes the first value's own type.
MemberType SlotType(const MemberType& declared, const Value& first) {
    // Nulls, primitives and strings keep the declared type; only another object narrows the slot.
    if (declared.binaryType == BinaryType::Object && first.IsObject() && !first.object->IsString()) {
        return first.object->RuntimeType();
    }
    return declared;
}

bool IsPrime(int64_t n) {
    if (n < 2) return false;
    // Trial division up to the square root is enough, as a larger divisor pairs with a smaller
    // one; 64-bit d keeps d * d from overflowing for the values used here.
    for (int64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}

// The platform's table of bucket counts, then odd primes not one past a multiple of 101.
int64_t PrimeAtLeast(int64_t min) {
    // Must stay in ascending order, since the first entry not below min is taken.
    static const int64_t kPrimes[] = {
        3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
        107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
        919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
        7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
        52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
        389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
        2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    for (int64_t p : kPrimes) {
        if (p >= min) return p;
    }
    // Setting the low bit starts the search at an odd number, so a step of 2 skips the even ones.
    for (int64_t n = min | 1; n < INT32_MAX; n += 2) {
        if (IsPrime(n) && (n - 1) % 101 != 0) return n;
    }
    return min;
}

}  // namespace

std::string Collections::ListClassName(const MemberType& item) {
    return kList + Args({&item});
}

std::string Collections::DictionaryClassName(const MemberType& key, const MemberType& value) {
    return kDictionary + Args({&key, &value});
}

std::string Collections::PairClassName(const MemberType& key, const MemberType& value) {
    return kPair + Args({&key, &value});
}

std::string Collections::ComparerClassName(const MemberType& key) {
    return kComparer + Args({&key});
}

std::vector<std::string> Collections::AllowedClassNames() {
    return {kList, kDictionary, kPair, kComparer, "System.Collections.Generic.GenericEqualityComparer`1"};
}

int32_t Collections::ListCapacity(int32_t count) {
    if (count <= 0) return 0;
    // Doubles from 4, so 5 items give 8. The 64-bit value can reach 2^31 for counts above 2^30,
    // and the exact count is returned then.
    int64_t capacity = 4;
    while (capacity < count) capacity *= 2;
    return capacity > INT32_MAX ? count : static_cast<int32_t>(capacity);
}

int32_t Collections::DictionaryHashSize(int32_t count) {
    if (count <= 0) return 0;
    // Each step takes the first prime at or above double the size: for 8 entries 3 goes to 7 (from
    // 6), then to 17 (from 14).
    int64_t size = 3;
    while (size < count) size = PrimeAtLeast(2 * size);
    return static_cast<int32_t>(size);
}

Object* Collections::NewList(Graph& graph, const MemberType& item, std::vector<Value> items, int32_t capacity,
                             int32_t version) {
    const auto size = static_cast<int32_t>(items.size());
    // A capacity that cannot hold the items is replaced: with 5 items, -1 becomes 8 and 3 becomes
    // 5, while 10 stays.
    if (capacity < size) capacity = capacity < 0 ? ListCapacity(size) : size;
    if (version < 0) version = size;
    Object* array = nullptr;
    const std::string name = ListClassName(item);
    // Reached only without items, since capacity is at least size by now. The list's class name is
    // the key, so each item type has its own shared empty array.
    if (capacity == 0) {
        array = graph.Shared(name);
        if (!array) {
            array = graph.NewArray(item, {});
            graph.SetShared(name, array);
        }
    } else {
        // Fills the tail up to the capacity with default values; _size tells readers where the
        // real items end.
        items.resize(static_cast<size_t>(capacity));
        array = graph.NewArray(item, std::move(items));
    }
    return graph.Build(name, "")
        .Member("_items", item.Array(), Value::Ref(array))
        .Int32("_size", size)
        .Int32("_version", version)
        .Done();
}

// Fails with a reason on anything that does not hold together; error is left untouched on success.
std::optional<std::vector<Value>> Collections::ListItems(const Object* list, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<std::vector<Value>> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!list || !list->IsClass() || !StartsWith(list->ClassName(), kList)) return fail("not a list");
    auto size = list->GetInt32("_size");
    if (!size || *size < 0) return fail("list without a count");
    std::vector<Value> items;
    // Returns before looking at _items, so an empty list is accepted whatever its array is.
    if (*size == 0) return items;
    const Object* array = list->GetObject("_items");
    if (!array || !array->IsArray()) return fail("list without items");
    // Without this check the copy below would run past the end of the array.
    if (static_cast<size_t>(*size) > array->elements.size()) return fail("list count over its capacity");
    items.assign(array->elements.begin(), array->elements.begin() + *size);
    return items;
}

// A comparer has no members; its class name carries all there is to say.
Object* Collections::NewComparer(Graph& graph, const MemberType& key) {
    return graph.Build(ComparerClassName(key), "").Done();
}

Object* Collections::NewDictionary(Graph& graph, const MemberType& key, const MemberType& value,
                                   const std::vector<Entry>& entries, Object* comparer, int32_t version) {
    if (!comparer) comparer = NewComparer(graph, key);
    const auto count = static_cast<int32_t>(entries.size());
    if (version < 0) version = count;
    ClassBuilder map = graph.Build(DictionaryClassName(key, value), "");
    map.Int32("Version", version)
        .Member("Comparer", comparer->RuntimeType(), Value::Ref(comparer))
        .Int32("HashSize", DictionaryHashSize(count));
    // An empty map gets no KeyValuePairs member at all, which DictionaryEntries reads back as no
    // entries. The test also guards the use of entries[0] below.
    if (!entries.empty()) {
        // Every pair shares the first pair's metadata, as the formatter writes it once per class.
        auto pair = std::make_shared<ClassInfo>();
        pair->name = PairClassName(key, value);
        pair->memberNames = {"key", "value"};
        // The first entry alone decides both slot types, for the pairs that follow as well.
        pair->memberTypes = {SlotType(key, entries[0].key), SlotType(value, entries[0].value)};
        std::vector<Value> pairs;
        pairs.reserve(entries.size());
        for (const Entry& e : entries)
            pairs.push_back(Value::Ref(graph.NewClass(pair, {e.key, e.value}, true)));
        MemberType pairType = MemberType::SystemClass(pair->name);
        map.Member("KeyValuePairs", pairType.Array(), Value::Ref(graph.NewArray(pairType, std::move(pairs))));
    }
    return map.Done();
}

std::optional<std::vector<Collections::Entry>> Collections::DictionaryEntries(const Object* map,
                                                                              std::string* error) {
    auto fail = [&](const char* why) -> std::optional<std::vector<Entry>> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!map || !map->IsClass() || !StartsWith(map->ClassName(), kDictionary)) return fail("not a map");
    std::vector<Entry> entries;
    const Value* pairs = map->Find("KeyValuePairs");
    // A missing or null pair array means an empty map, not an error.
    if (!pairs || pairs->IsNull()) return entries;
    if (!pairs->IsObject() || !pairs->object->IsArray()) return fail("map pairs are not an array");
    // One bad pair rejects the whole map. Duplicate keys are not looked for and come back as
    // separate entries.
    for (const Value& e : pairs->object->elements) {
        if (!e.IsObject() || !e.object->IsClass()) return fail("map pair is not a pair");
        const Value* k = e.object->Find("key");
        const Value* v = e.object->Find("value");
        if (!k || !v) return fail("map pair without key or value");
        if (k->IsNull()) return fail("map key is null");
        entries.push_back({*k, *v});
    }
    return entries;
}

}  // namespace platform::nrbf

/*
 * Keeps extensions in 17 vector buckets chosen by a fixed hash, with an index from each key to its
 * position in its bucket. SetAt appends or overwrites and Lookup reads through the index. The free
 * functions copy the entries to and from a list in enumeration order.
 */
#include "config/data/CExtenMap.h"

#include <cstdint>

std::size_t CExtenMap::BucketOf(int key)
{
    // The minimal-standard generator step on the key as a signed 32-bit number.
    const std::int64_t k = key;
    const std::int64_t quotient = k / 127773;
    const std::int64_t remainder = k % 127773;
    std::int64_t h = 16807 * remainder - 2836 * quotient;
    if (h < 0)
        h += 2147483647;
    // Example: key 1 gives h = 16807, and 16807 % 17 = 11, so it goes in bucket 11.
    return static_cast<std::size_t>(h % static_cast<std::int64_t>(kBucketCount));
}

void CExtenMap::SetAt(int key, const std::string& text)
{
    Bucket& bucket = m_buckets[BucketOf(key)];
    // A new key records its position as the bucket's current size. A known key keeps its slot, so
    // its place in the enumeration never moves.
    const auto [found, added] = m_index.try_emplace(key, bucket.size());
    if (added)
        bucket.emplace_back(key, text);
    else
        bucket[found->second].second = text;
}

bool CExtenMap::Lookup(int key, std::string& text) const
{
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return false;
    text = m_buckets[BucketOf(key)][found->second].second;
    return true;
}

void CExtenMap::RemoveAll()
{
    for (Bucket& bucket : m_buckets)
        bucket.clear();
    m_index.clear();
}

ExtenList ExtensInOrder(const CExtenMap& extens)
{
    ExtenList list;
    list.reserve(extens.GetCount());
    extens.ForEach([&list](int number, const std::string& password) { list.emplace_back(number, password); });
    return list;
}

void SetExtensInOrder(CExtenMap& extens, const ExtenList& list)
{
    extens.RemoveAll();
    // Inserted in reverse so that each bucket's newest-first enumeration gives the list's order
    // back. For a duplicate key, the earlier entry's text wins.
    for (auto entry = list.rbegin(); entry != list.rend(); ++entry)
        extens.SetAt(entry->first, entry->second);
}

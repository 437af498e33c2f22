/*
 * Reads every customer into a candidate list in number order, then finds groups of probable
 * duplicates. Each customer's telephone, mobile, e-mail and company keys go into one hash table,
 * and a key held by two or more customers becomes a shared entry. A disjoint-set structure joins
 * all holders of each shared key, so a chain of shares ends up in one component. Components are
 * numbered by their lowest position and filled with members in candidate order, with one reason
 * for each shared key, and describeReason turns a reason into the line the window shows.
 */
#include "customers/duplicate_groups.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "customers/duplicate_keys.h"
#include "platform/text.h"
#include "store/records.h"

namespace duplicates {

namespace {

// Disjoint sets over candidate positions, with path halving.
class Components {
 public:
  explicit Components(std::size_t count) : parent_(count) {
    // Every position starts as the root of its own set.
    std::iota(parent_.begin(), parent_.end(), std::size_t{0});
  }
  std::size_t root(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void join(std::size_t a, std::size_t b) {
    a = root(a);
    b = root(b);
    // The smaller root always wins, so a component's root is its lowest position. For example,
    // join(5,7) then join(5,3) leaves root(7) == 3; findGroups orders its groups by this.
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::size_t> parent_;
};

// The customers holding one key.
struct KeyHolders {
  ReasonKind kind;
  std::string shown;
  std::vector<std::size_t> positions;
};

}  // namespace

std::vector<Candidate> readCandidates(dbDatabase& database) {
  std::vector<Candidate> candidates;
  dbCursor<Customer> customers(dbCursorViewOnly, &database);
  const int count = customers.select("order by id");
  if (count == 0) return candidates;
  candidates.reserve(static_cast<std::size_t>(count));
  for (Customer* row = customers.get(); row; row = customers.next()) {
    Candidate c;
    c.oid = customers.currentOid();
    c.id = row->id;
    // The strings are moved out because the row is not read again before next().
    c.name = std::move(row->name);
    c.person = std::move(row->person);
    c.telephone = std::move(row->telephone);
    c.mobile = std::move(row->mobile);
    c.email = std::move(row->email);
    candidates.push_back(std::move(c));
  }
  return candidates;
}

std::vector<Group> findGroups(const std::vector<Candidate>& candidates) {
  // One table of keys for all three kinds (the kind's letter keeps them
  // apart): a key held by one customer maps to that customer's position;
  // a key held by more maps to -1 - its entry in `shared`.
  std::unordered_map<std::string, long long> keys;
  // At most four keys are added per customer.
  keys.reserve(candidates.size() * 4);
  std::vector<KeyHolders> shared;
  auto add = [&](ReasonKind kind, char letter, std::string key, const std::string& shown,
                 std::size_t position) {
    // An empty key means the text says too little, so it never matches.
    if (key.empty()) return;
    // The kind's letter keeps kinds apart, so a company name "1234567" and a telephone 1234567
    // give different keys.
    key.insert(key.begin(), letter);
    auto [slot, isNew] = keys.try_emplace(std::move(key), static_cast<long long>(position));
    // For the first holder, the map keeps its position and nothing more happens.
    if (isNew) return;
    if (slot->second >= 0) {
      const auto first = static_cast<std::size_t>(slot->second);
      // A customer whose telephone and mobile are one number holds it once.
      if (first == position) return;
      std::string firstShown = shown;
      if (kind == ReasonKind::Telephone) {
        const Candidate& c = candidates[first];
        // The first holder's own text is shown, not this customer's. For a telephone key that is
        // its telephone if that gives the key, else its mobile; substr(1) drops the kind letter.
        firstShown = telephoneKey(c.telephone) == slot->first.substr(1) ? c.telephone : c.mobile;
      } else {
        firstShown = kind == ReasonKind::Email ? candidates[first].email : candidates[first].name;
      }
      // The second holder turns the entry into an index into `shared` as -1 - index: shared entry
      // 0 is stored as -1 and entry 2 as -3, so any negative value means shared.
      slot->second = -1 - static_cast<long long>(shared.size());
      shared.push_back(KeyHolders{kind, firstShown, {first}});
    }
    KeyHolders& holders = shared[static_cast<std::size_t>(-1 - slot->second)];
    // Positions arrive in increasing order, so a repeat can only be the last one; this skips a
    // customer whose telephone and mobile give an already shared key.
    if (holders.positions.back() != position) holders.positions.push_back(position);
  };
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    add(ReasonKind::Telephone, 't', telephoneKey(c.telephone), c.telephone, i);
    add(ReasonKind::Telephone, 't', telephoneKey(c.mobile), c.mobile, i);
    add(ReasonKind::Email, 'e', emailKey(c.email), c.email, i);
    add(ReasonKind::Company, 'c', companyKey(c.name), c.name, i);
  }

  Components components(candidates.size());
  for (const KeyHolders& holders : shared)
    for (std::size_t p : holders.positions) components.join(holders.positions.front(), p);

  // A group per component root, members in candidate (number) order. The
  // root is the lowest position of its component, so numbering the groups
  // in the order of their roots orders them by their first member.
  std::vector<std::size_t> roots;
  // Only components holding a shared key get a group, so a customer sharing nothing never appears
  // and every group has at least two members.
  for (const KeyHolders& holders : shared) roots.push_back(components.root(holders.positions.front()));
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  std::unordered_map<std::size_t, std::size_t> groupOfRoot;
  for (std::size_t g = 0; g < roots.size(); ++g) groupOfRoot.emplace(roots[g], g);
  std::vector<Group> groups(roots.size());
  // Walking the positions in order keeps members in number order; the walk is skipped when nothing
  // is shared.
  for (std::size_t i = 0; i < candidates.size() && !roots.empty(); ++i) {
    auto found = groupOfRoot.find(components.root(i));
    if (found != groupOfRoot.end()) groups[found->second].members.push_back(candidates[i]);
  }
  for (const KeyHolders& holders : shared) {
    Reason reason{holders.kind, holders.shown, {}};
    for (std::size_t p : holders.positions) reason.numbers.push_back(candidates[p].id);
    groups[groupOfRoot[components.root(holders.positions.front())]].reasons.push_back(reason);
  }
  for (Group& group : groups) {
    // Reasons are ordered by kind in enum order (telephone, e-mail, company), then by their
    // numbers compared element by element: telephone (3, 8) comes before telephone (5, 9), which
    // comes before e-mail (3, 4).
    std::sort(group.reasons.begin(), group.reasons.end(), [](const Reason& a, const Reason& b) {
      if (a.kind != b.kind) return a.kind < b.kind;
      return a.numbers < b.numbers;
    });
  }
  return groups;
}

std::string describeReason(const Reason& reason) {
  const char* what = reason.kind == ReasonKind::Telephone ? "电话相同: "
                     : reason.kind == ReasonKind::Email   ? "电邮相同: "
                                                          : "公司名称相近: ";
  std::string numbers;
  // Numbers are joined with ", ", so {3, 8} gives "3, 8".
  for (int4 n : reason.numbers) numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
  // Only the labels are converted from UTF-8; reason.shown is already stored text.
  return platform::utf8ToNarrow(what) + reason.shown + platform::utf8ToNarrow(" (编号 ") + numbers + ")";
}

}  // namespace duplicates

// The candidate cycle of the large search.
#include "largesearch/large_search.hpp"

namespace primi {

// Interim: the large search is not built yet, so a long starting text ends its list at once.
void largeSearch(Console&, LargeSearchState&, std::string&, double) {}

}  // namespace primi

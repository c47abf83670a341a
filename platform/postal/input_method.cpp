/*
 * Builds the candidates from one table lookup, so the reading stands first and a found address
 * second.
 */
#include "platform/postal/input_method.hpp"

#include "platform/postal/postal_table.hpp"

namespace postal {

bool TableInputMethod::ConversionList(const std::string& reading, std::vector<std::string>& candidates) {
  candidates.clear();
  std::string address;
  const Lookup found = LookupAddress(table_, reading, address);
  if (found == Lookup::NoTable) return false;
  // An unknown code still gives true, with the reading alone.
  candidates.push_back(reading);
  if (found == Lookup::Found) candidates.push_back(address);
  return true;
}

}  // namespace postal

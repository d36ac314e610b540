#pragma once
// The multi-station stress: what each writer station does, drawn from its
// seed, and how every record it writes carries a checksum of its content in
// a field the test owns, so that a reader can tell a torn record.
//
// Contracts (through the contracts table): the number names the contract;
// "Zleceniodawca" holds "sum=" and the checksum of the number, person, date
// and representative ("id:version").
// Monthly tax-card entries (through the typed record routines): the person
// and month name the entry; "Nazwaosob" holds "v=version sum=checksum" of
// the person, month and the gross amount.
#include <cstdint>
#include <cstdio>
#include <string>

namespace didur::testing {

inline std::uint32_t Checksum(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

inline std::string ContractSum(const std::string& number, const std::string& person, const std::string& date,
                               const std::string& representative) {
  return "sum=" + std::to_string(Checksum(number + "|" + person + "|" + date + "|" + representative));
}

inline std::string EntrySum(const std::string& person, const std::string& month, int version, double gross) {
  char amount[32];
  std::snprintf(amount, sizeof amount, "%.2f", gross);
  return "v=" + std::to_string(version) + " sum=" +
         std::to_string(Checksum(person + "|" + month + "|" + std::to_string(version) + "|" + amount) % 100000000u);
}

// Stations 0..5 write (even: contracts, odd: entries), 6 and 7 read.
inline constexpr int kStressStations = 8;
inline constexpr int kStressWriters = 6;

}  // namespace didur::testing

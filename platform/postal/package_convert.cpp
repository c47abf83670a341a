/*
 * Reads the four master files into memory, goes through the zip7 entries and then the zip5 entries
 * to put together an address for each usable code, and writes the finished map as text. Both
 * passes follow a value with Walk and join prefecture, city and town with Address. A failed read
 * leaves the map empty, so the caller writes it only after a successful conversion. The map's text
 * order becomes the order of the lines.
 */
#include "platform/postal/package_convert.hpp"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace postal {
namespace {

// `name` serves both as file name and as top-level key: zip5.json must hold an object under
// "zip5". `out` is set only on success.
bool ReadMaster(const std::string& folder, const char* name, QJsonObject& out, std::string& error) {
  const std::string path = folder + "/" + name + ".json";
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    error = "cannot read " + path;
    return false;
  }
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
  if (parse.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value(name).isObject()) {
    error = path + " is not the package's " + name + " table";
    return false;
  }
  out = doc.object().value(name).toObject();
  return true;
}

bool AllDigits(const QString& s, int length) {
  if (s.size() != length) return false;
  for (QChar c : s) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

// The 5-digit city code of a city number (1102 -> "01102"); empty when the
// value is no such number.
QString CityCode(const QJsonValue& v) {
  // A value that is no number becomes -1 and fails the range test; 1.5 fails the floor test.
  const double d = v.toDouble(-1);
  if (d < 1 || d > 99999 || std::floor(d) != d) return {};
  return QStringLiteral("%1").arg(static_cast<int>(d), 5, 10, QLatin1Char('0'));
}

// Follows one zip5 or zip7 value: a city number sets the city, the first
// town name found (with the city of that moment) ends the walk.
struct Walk {
  QString city;
  QString town;
  bool haveTown = false;

  // Arrays are walked in order and to any depth. An unusable number empties the city, so a town
  // after it has none until another number follows.
  void Value(const QJsonValue& v) {
    if (haveTown) return;
    if (v.isArray()) {
      for (const QJsonValue& item : v.toArray()) Value(item);
    } else if (v.isDouble()) {
      city = CityCode(v);
    } else if (v.isString()) {
      town = v.toString();
      haveTown = true;
    }
  }
};

// The first element (the name) of a pref or city entry.
QString NameOf(const QJsonObject& master, const QString& code) {
  const QJsonValue v = master.value(code);
  if (v.isArray() && v.toArray().size() > 0 && v.toArray().at(0).isString()) return v.toArray().at(0).toString();
  if (v.isString()) return v.toString();
  return {};
}

bool Address(const Walk& walk, const QJsonObject& prefs, const QJsonObject& cities, std::string& address) {
  // An empty town passes, since haveTown tells it from a missing one; the address is then
  // prefecture and city alone.
  if (!walk.haveTown || walk.city.isEmpty()) return false;
  // The city code needs its leading zero here: "01102" gives prefecture "01".
  const QString pref = NameOf(prefs, walk.city.left(2));
  const QString city = NameOf(cities, walk.city);
  if (pref.isEmpty() || city.isEmpty()) return false;
  address = (pref + city + walk.town).toStdString();
  return true;
}

}  // namespace

bool ConvertPostalPackage(const std::string& masterFolder, std::map<std::string, std::string>& table,
                          ConvertReport& report, std::string& error) {
  table.clear();
  report = ConvertReport{};
  QJsonObject prefs, cities, zip5, zip7;
  if (!ReadMaster(masterFolder, "pref", prefs, error) || !ReadMaster(masterFolder, "city", cities, error) ||
      !ReadMaster(masterFolder, "zip5", zip5, error) || !ReadMaster(masterFolder, "zip7", zip7, error)) {
    return false;
  }
  for (auto it = zip7.begin(); it != zip7.end(); ++it) {
    const QString code = it.key();
    if (!AllDigits(code, 7)) {
      ++report.skipped;
      continue;
    }
    // One walk covers both values, so the city of zip5 carries over into zip7: for 1000001, 13101
    // comes from zip5 and the town from zip7. A code without a zip5 entry starts with no city.
    Walk walk;
    walk.Value(zip5.value(code.left(5)));
    walk.Value(it.value());
    std::string address;
    if (!Address(walk, prefs, cities, address)) {
      ++report.skipped;
      continue;
    }
    table[code.toStdString()] = address;
    ++report.codes;
  }
  for (auto it = zip5.begin(); it != zip5.end(); ++it) {
    if (!AllDigits(it.key(), 5)) continue;
    Walk walk;
    walk.Value(it.value());
    std::string address;
    // A zip5 value that holds just a city is ordinary and does not count as skipped.
    if (!walk.haveTown) continue;
    if (!Address(walk, prefs, cities, address)) {
      ++report.skipped;
      continue;
    }
    table[it.key().toStdString()] = address;
    ++report.ranges;
  }
  return true;
}

bool WritePostalTable(const std::string& path, const std::map<std::string, std::string>& table,
                      std::string& error) {
  // The temporary file lies beside the target, so the rename stays within one folder.
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const auto& [code, address] : table) out << code << '\t' << address << '\n';
    // Buffered text must reach the file before the stream's state is tested, or a late write error
    // would be missed. The block then closes the file before the rename.
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      error = "cannot write " + temp;
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = "cannot replace " + path;
    return false;
  }
  return true;
}

}  // namespace postal

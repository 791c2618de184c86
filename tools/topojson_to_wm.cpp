// Converts the polygons of one object of a TopoJSON file into the program's world-map file: one
// polyline a line, each vertex "longitude latitude 0", vertices joined by commas. Each ring of a
// polygon becomes one polyline; where a ring runs along the antimeridian or the south pole (the
// cuts that flatten the globe into a map, not coasts) the polyline is broken.
//
//   topojson_to_wm INPUT.json OUTPUT [OBJECT]     (OBJECT defaults to "land")
//
// The output is written under a temporary name beside OUTPUT and renamed over it when complete;
// a failure prints one line naming the reason and leaves OUTPUT as it was.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/tool.h"

namespace {

using tool::Failure;

struct Vertex {
  double lon, lat;
};

using Arc = std::vector<Vertex>;

// The arcs in degrees: quantised positions are delta-encoded and scaled by the transform.
std::vector<Arc> DecodeArcs(const QJsonObject& topology) {
  const QJsonValue transform = topology.value("transform");
  double scale[2] = {1, 1}, translate[2] = {0, 0};
  const bool quantised = transform.isObject();
  if (quantised) {
    const QJsonArray s = transform.toObject().value("scale").toArray();
    const QJsonArray t = transform.toObject().value("translate").toArray();
    if (s.size() != 2 || t.size() != 2) throw Failure("the transform lacks its scale or translate");
    for (int k = 0; k < 2; ++k) {
      scale[k] = s[k].toDouble();
      translate[k] = t[k].toDouble();
    }
  }
  const QJsonValue arcsValue = topology.value("arcs");
  if (!arcsValue.isArray()) throw Failure("the topology has no arcs");
  std::vector<Arc> arcs;
  for (const QJsonValue& a : arcsValue.toArray()) {
    Arc arc;
    double x = 0, y = 0;
    for (const QJsonValue& p : a.toArray()) {
      const QJsonArray pos = p.toArray();
      if (pos.size() < 2 || !pos[0].isDouble() || !pos[1].isDouble()) {
        throw Failure("arc " + std::to_string(arcs.size()) + " holds a position that is no pair");
      }
      if (quantised) {
        x += pos[0].toDouble();
        y += pos[1].toDouble();
        arc.push_back({x * scale[0] + translate[0], y * scale[1] + translate[1]});
      } else {
        arc.push_back({pos[0].toDouble(), pos[1].toDouble()});
      }
    }
    arcs.push_back(std::move(arc));
  }
  return arcs;
}

// A ring from its arc indices; ~i is arc i backwards. Each arc starts where the last one ended.
Arc Ring(const QJsonArray& indices, const std::vector<Arc>& arcs) {
  Arc ring;
  for (const QJsonValue& v : indices) {
    if (!v.isDouble()) throw Failure("a ring holds an arc index that is no number");
    const int index = v.toInt();
    const int arc = index < 0 ? ~index : index;
    if (arc < 0 || static_cast<size_t>(arc) >= arcs.size()) {
      throw Failure("a ring names arc " + std::to_string(index) + ", which does not exist");
    }
    Arc part = arcs[static_cast<size_t>(arc)];
    if (index < 0) std::reverse(part.begin(), part.end());
    ring.insert(ring.end(), part.begin() + (ring.empty() || part.empty() ? 0 : 1), part.end());
  }
  return ring;
}

bool OnCut(const Vertex& a, const Vertex& b) {
  const auto antimeridian = [](const Vertex& v) {
    return std::fabs(std::fabs(v.lon) - 180) < 1e-6;
  };
  const auto southPole = [](const Vertex& v) { return v.lat < -89.99; };
  return (antimeridian(a) && antimeridian(b)) || (southPole(a) && southPole(b));
}

// Six decimals (a tenth of a metre), without trailing zeros.
void AppendNumber(std::string& out, double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  std::string s(buf, r.ptr);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  out += s;
}

void AppendRing(std::string& out, const Arc& ring) {
  size_t start = 0;
  for (size_t k = 1; k <= ring.size(); ++k) {
    if (k < ring.size() && !OnCut(ring[k - 1], ring[k])) continue;
    if (k - start >= 2) {
      for (size_t j = start; j < k; ++j) {
        if (j > start) out += ',';
        AppendNumber(out, ring[j].lon);
        out += ' ';
        AppendNumber(out, ring[j].lat);
        out += " 0";
      }
      out += '\n';
    }
    start = k;
  }
}

void AppendGeometry(std::string& out, const QJsonObject& g, const std::vector<Arc>& arcs) {
  const QString type = g.value("type").toString();
  const QJsonArray a = g.value("arcs").toArray();
  if (type == "GeometryCollection") {
    for (const QJsonValue& child : g.value("geometries").toArray()) {
      AppendGeometry(out, child.toObject(), arcs);
    }
  } else if (type == "Polygon") {
    for (const QJsonValue& ring : a) AppendRing(out, Ring(ring.toArray(), arcs));
  } else if (type == "MultiPolygon") {
    for (const QJsonValue& polygon : a) {
      for (const QJsonValue& ring : polygon.toArray()) AppendRing(out, Ring(ring.toArray(), arcs));
    }
  } else if (!type.isEmpty()) {
    throw Failure("a geometry of type " + type.toStdString() + " is not a polygon");
  }
}

std::string Convert(const QByteArray& json, const QString& objectName) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (doc.isNull()) throw Failure("not JSON: " + error.errorString().toStdString());
  const QJsonObject topology = doc.object();
  if (topology.value("type").toString() != "Topology") throw Failure("not a TopoJSON topology");
  const QJsonValue object = topology.value("objects").toObject().value(objectName);
  if (!object.isObject()) {
    throw Failure("the topology has no object \"" + objectName.toStdString() + "\"");
  }
  const std::vector<Arc> arcs = DecodeArcs(topology);
  std::string out;
  AppendGeometry(out, object.toObject(), arcs);
  if (out.empty()) throw Failure("the object holds no polygon");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: topojson_to_wm INPUT.json OUTPUT [OBJECT]\n");
    return 2;
  }
  const QString input = QString::fromLocal8Bit(argv[1]);
  return tool::Run("topojson_to_wm", [&] {
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly)) {
      throw Failure("cannot open " + input.toStdString() + ": " + in.errorString().toStdString());
    }
    const std::string text =
        Convert(in.readAll(), argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString("land"));
    tool::Output out(argv[2]);
    out.Write(text.data(), text.size());
    out.Commit();
  });
}

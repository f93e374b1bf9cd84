/*
 * Builds indented XML text piece by piece, and formats some of the values that go into it. Opening
 * an element writes its start tag and puts its name on a stack; closing takes the last name off
 * again, so elements close innermost first. The stack's depth sets the indentation.
 */
#include "engine_xml.h"

#include "number_io.h"

#include <numbers>

namespace sim {

double &coordinate(Point &point, std::size_t axis)
{
    return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

double coordinate(const Point &point, std::size_t axis)
{
    return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

void Xml::open(std::string_view element, Attributes attributes)
{
    indent();
    m_text += '<';
    m_text += element;
    for (const auto &[name, value] : attributes) {
        m_text += ' ';
        m_text += name;
        m_text += "=\"";
        m_text += value;
        m_text += '"';
    }
    m_text += ">\n";
    // Pushed after the start tag is written, so that only what follows is indented one level
    // deeper.
    m_open.emplace_back(element);
}

void Xml::close()
{
    const std::string element = m_open.back();
    // Popped before indenting, so that the end tag lines up with its start tag.
    m_open.pop_back();
    indent();
    m_text += "</" + element + ">\n";
}

void Xml::leaf(std::string_view element, Attributes attributes)
{
    open(element, attributes);
    close();
}

void Xml::text(std::string_view element, const std::string &content)
{
    indent();
    m_text += '<';
    m_text += element;
    m_text += '>';
    m_text += content;
    m_text += "</";
    m_text += element;
    m_text += ">\n";
}

void Xml::point(std::string_view element, const Point &p)
{
    leaf(element, {{"X", numberText(p.x)}, {"Y", numberText(p.y)}, {"Z", numberText(p.z)}});
}

std::string numberList(const std::vector<double> &values)
{
    std::string text;
    for (const double value : values) {
        if (!text.empty())
            text += ',';
        appendNumber(text, value);
    }
    return text;
}

std::string absorbingBoundary(int cells)
{
    return "PML_" + std::to_string(cells);
}

double gaussianPulseLength(double halfWidth)
{
    // A half width of 1e9 Hz gives 9 / (pi * 1e9), about 2.86e-9 s.
    return 9.0 / (std::numbers::pi * halfWidth); // 2 * 9 / (2 pi fc)
}

} // namespace sim

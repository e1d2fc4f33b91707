#include "pages/devicemain/QualityGrades.h"

#include "shell/Utilities.h"

#include <algorithm>

std::atomic<int> g_gradeDpmSelected{0};

const std::vector<wxString>& GradeBlockNames(GradeBlock block) {
    static const std::vector<wxString> linear = {
        wxT("Decode"),          wxT("Edge Determination"), wxT("Symbol Contrast"),
        wxT("Minimum Reflectance"), wxT("Minimum Edge Contrast"), wxT("Modulation"),
        wxT("Quiet Zone"),      wxT("Decodability"),       wxT("Defects")};
    static const std::vector<wxString> iso15415 = {
        wxT("Decode"),           wxT("Symbol Contrast"),       wxT("Modulation"),
        wxT("Reflectance Margin"), wxT("Fixed Pattern Damage"), wxT("Format Info Damage"),
        wxT("Version Info Damage"), wxT("Axial Nonuniformity"), wxT("Grid Nonuniformity"),
        wxT("Unused Err Correction"), wxT("Print Growth Horizontal"), wxT("Print Growth Vertical")};
    static const std::vector<wxString> dpm = [] {
        std::vector<wxString> names = {wxT("Decode"), wxT("Cell Contrast"), wxT("Cell Modulation")};
        names.insert(names.end(), iso15415.begin() + 3, iso15415.end());
        names.push_back(wxT("Minimum Reflectance"));
        return names;
    }();
    switch (block) {
    case GradeBlock::Linear:
        return linear;
    case GradeBlock::Iso15415:
        return iso15415;
    default:
        return dpm;
    }
}

uint32_t GradeColour(int grade) {
    if (grade < 0) return kGradeGrey;
    return grade == 4 ? kGradeGreen : kGradeYellow;
}

GradeRow MakeGradeRow(const wxString& name, int grade) {
    GradeRow row;
    row.name = name;
    if (grade < 0) {
        row.number = row.letter = wxT("-");
    } else {
        row.number = wxString::Format(wxT("%d"), grade);
        row.letter = GradeToLetter(grade);
    }
    row.colour = GradeColour(grade);
    return row;
}

void CGradeRows::AddRow(const wxString& name, const wxString& number, const wxString& letter, uint32_t colour) {
    if (m_inUse >= m_rows.size()) m_rows.push_back(std::make_unique<GradeRow>());
    GradeRow& row = *m_rows[m_inUse++];
    row.name = name;
    row.number = number;
    row.letter = letter;
    row.colour = colour;
}

void CGradeRows::Clear() {
    m_rows.clear();
    m_inUse = 0;
}

int CGradeRows::GrowNameColumn(int widestName) {
    m_nameColumnWidth = std::max(m_nameColumnWidth, widestName + 20);
    return m_nameColumnWidth;
}

CGradePanelModel::CGradePanelModel()
    : m_linear(kBlock1D, -1), m_15415(kBlock15415, -1), m_dpm(kBlockDpm, -1), m_standard2D(g_gradeDpmSelected.load()) {
    ShowBlock(GradeBlock::Linear);
}

void CGradePanelModel::SetGrades(const int32_t linear[kBlock1D], const int32_t iso15415[kBlock15415],
                                 const int32_t dpm[kBlockDpm]) {
    m_linear.assign(linear, linear + kBlock1D);
    m_15415.assign(iso15415, iso15415 + kBlock15415);
    m_dpm.assign(dpm, dpm + kBlockDpm);
    Refresh();
}

void CGradePanelModel::Refresh() {
    if (m_linear[0] == -1) {
        m_oneDMode = false;
        if (m_standard2D == 1 && m_dpm[0] != -1) ShowBlock(GradeBlock::Dpm);
        else if (m_standard2D == 0 && m_15415[0] != -1) ShowBlock(GradeBlock::Iso15415);
        return;
    }
    m_oneDMode = true;
    ShowBlock(GradeBlock::Linear);
}

void CGradePanelModel::Choose2DStandard(int standard) {
    m_standard2D = standard == 1 ? 1 : 0;
    g_gradeDpmSelected = m_standard2D;
    ShowBlock(m_standard2D == 1 ? GradeBlock::Dpm : GradeBlock::Iso15415);
}

void CGradePanelModel::ShowBlock(GradeBlock block) {
    const std::vector<int32_t>& grades =
        block == GradeBlock::Linear ? m_linear : block == GradeBlock::Iso15415 ? m_15415 : m_dpm;
    const std::vector<wxString>& names = GradeBlockNames(block);
    m_rows.BeginRows();
    for (size_t i = 0; i < names.size(); ++i) {
        const GradeRow row = MakeGradeRow(names[i], grades[i + 1]);
        m_rows.AddRow(row.name, row.number, row.letter, row.colour);
    }
    m_overall = grades[0];
}

wxString CGradePanelModel::OverallLetter() const { return GradeToLetter(m_overall); }

#pragma once
// The grading panel's model: the three grade blocks of the last decoded code,
// which block the grade grid shows, its rows (name, number, letter, cell colour)
// and the grid's own row records, which are reused and whose name column never
// narrows. The window only draws what this holds.
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The two-dimensional standard chosen in the grading panel: 0 ISO/IEC 15415,
// 1 ISO/IEC TR 29158. Kept for the rest of the program run.
extern std::atomic<int> g_gradeDpmSelected;

constexpr int kBlock1D = 10, kBlock15415 = 13, kBlockDpm = 14;
enum class GradeBlock { Linear, Iso15415, Dpm };

// Row names of a block, after its overall grade.
const std::vector<wxString>& GradeBlockNames(GradeBlock block);

// RGB as 0xRRGGBB.
constexpr uint32_t kGradeGrey = 0xF0F0F0, kGradeGreen = 0x00FF00, kGradeYellow = 0xFFFF00;
// Cell colour of a grade: grey when not graded, green for A, yellow otherwise.
uint32_t GradeColour(int grade);

struct GradeRow {
    wxString name, number, letter;
    uint32_t colour = kGradeGrey;
    // Where the row was drawn last (left, top, right, bottom).
    int left = 0, top = 0, right = 0, bottom = 0;
};
// A row of the grid: "-" and "-" on grey for a negative grade, else the grade
// and its letter.
GradeRow MakeGradeRow(const wxString& name, int grade);

// The grade grid's rows: records stay allocated and are reused; only the first
// RowsInUse() are drawn.
class CGradeRows {
public:
    void BeginRows() { m_inUse = 0; }
    void AddRow(const wxString& name, const wxString& number, const wxString& letter, uint32_t colour);
    void Clear();
    size_t RowsInUse() const { return m_inUse; }
    size_t Allocated() const { return m_rows.size(); }
    GradeRow& Row(size_t i) { return *m_rows[i]; }
    const GradeRow& Row(size_t i) const { return *m_rows[i]; }
    // The widest measured name + 20, never less than before.
    int GrowNameColumn(int widestName);
    int NameColumnWidth() const { return m_nameColumnWidth; }

private:
    std::vector<std::unique_ptr<GradeRow>> m_rows;
    size_t m_inUse = 0;
    int m_nameColumnWidth = 0;
};

// The three blocks and what the grid and the overall label show.
class CGradePanelModel {
public:
    CGradePanelModel();
    // Copies the blocks (each overall grade first) and refreshes.
    void SetGrades(const int32_t linear[kBlock1D], const int32_t iso15415[kBlock15415], const int32_t dpm[kBlockDpm]);
    // Linear grades present: the linear block; else the chosen 2-D block when it
    // has an overall grade; else the grid keeps its rows.
    void Refresh();
    // The user chose the 2-D standard (0 ISO/IEC 15415, 1 ISO/IEC TR 29158).
    void Choose2DStandard(int standard);
    void ShowBlock(GradeBlock block);

    bool OneDMode() const { return m_oneDMode; }
    int Standard2D() const { return m_standard2D; }
    const CGradeRows& Rows() const { return m_rows; }
    CGradeRows& Rows() { return m_rows; }
    // The overall grade of the block last shown, its letter and colour.
    int OverallGrade() const { return m_overall; }
    wxString OverallLetter() const;
    uint32_t OverallColour() const { return GradeColour(m_overall); }

private:
    std::vector<int32_t> m_linear, m_15415, m_dpm;
    bool m_oneDMode = true;
    int m_standard2D = 0;
    int m_overall = -1;
    CGradeRows m_rows;
};

#include "controls/BQControl.h"

#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <wx/grid.h>
#include <wx/renderer.h>

#include <new>

namespace {

constexpr int kBoxWidth = 22;

// Column 0: the check box of the line, then the standard's name.
class CheckNameRenderer : public wxGridCellStringRenderer {
public:
    explicit CheckNameRenderer(const CBQDlg* dialog) : m_dialog(dialog) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        const wxRect box(rect.x + 4, rect.y + (rect.height - 14) / 2, 14, 14);
        wxRendererNative::Get().DrawCheckBox(&grid, dc, box, m_dialog->Enabled(row) ? int(wxCONTROL_CHECKED) : 0);
        wxRect text = rect;
        text.x += kBoxWidth;
        text.width = std::max(0, text.width - kBoxWidth);
        SetTextColoursAndFont(grid, attr, dc, isSelected);
        grid.DrawTextRectangle(dc, grid.GetCellValue(row, col), text, wxALIGN_LEFT, wxALIGN_CENTRE);
    }
    wxGridCellRenderer* Clone() const override { return new CheckNameRenderer(m_dialog); }

private:
    const CBQDlg* m_dialog;
};

}  // namespace

CBQDlg::CBQDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item) : CHalvorBasePage(parent, id), m_item(item) {
    m_table = new wxGrid(this, ID_TABLE);
    m_table->CreateGrid(0, 4);
    m_table->HideRowLabels();
    m_table->EnableGridLines(true);
    m_table->SetSelectionMode(wxGrid::wxGridSelectRows);
    m_table->DisableDragRowSize();
    const struct {
        const wchar_t *key, *text;
        int width;
    } columns[] = {{L"ID_QUALITY_Verification", L"验证项目", 260},
                   {L"ID_QUALITY_threshold", L"评估阈值", 70},
                   {L"ID_QUALITY_STABLE", L"稳定", 0},
                   {L"ID_QUALITY_UNSTABLE", L"不稳定", 0}};
    for (int c = 0; c < 4; ++c) {
        m_table->SetColLabelValue(c, TranslateText(columns[c].key, wxString(columns[c].text)));
        m_table->SetColSize(c, columns[c].width);
    }
    m_table->SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    m_table->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& e) {
        if (e.GetCol() == kColumnStandard && e.GetRow() >= 0) {
            const wxRect cell = m_table->CellToRect(e.GetRow(), e.GetCol());
            const wxPoint at = m_table->CalcUnscrolledPosition(e.GetPosition()) -
                               wxPoint(m_table->GetRowLabelSize(), m_table->GetColLabelSize());
            if (at.x - cell.x < kBoxWidth) {
                ToggleEnabled(e.GetRow());
                return;
            }
        }
        e.Skip();
    });
    m_table->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
        if (e.GetCol() == kColumnThreshold && e.GetRow() >= 0)
            ChooseThreshold(e.GetRow(), m_table->GetCellValue(e.GetRow(), e.GetCol()));
    });
    // The table is not sorted.
    m_table->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [](wxGridEvent&) {});
    LoadValue(2);
}

int CBQDlg::Lines() const { return m_table->GetNumberRows(); }

bool CBQDlg::Enabled(int line) const { return line >= 0 && size_t(line) < m_enabled.size() && m_enabled[size_t(line)] == 1; }

wxString CBQDlg::CellText(int line, int column) const {
    return line >= 0 && line < Lines() ? m_table->GetCellValue(line, column) : wxString();
}

void CBQDlg::LoadValue(int kind) {
    if (m_table->GetNumberRows() > 0) m_table->DeleteRows(0, m_table->GetNumberRows());
    m_enabled.clear();
    if (!m_item) return;
    for (const BQLine& line : ParseBQValue(m_item->GetValueByKind(kind))) AddLine(line);
    m_item->RefreshChangedMark();
}

void CBQDlg::AddLine(const BQLine& line) {
    const int row = m_table->GetNumberRows();
    m_table->AppendRows(1);
    m_enabled.push_back(line.enabled);
    m_table->SetCellValue(row, kColumnStandard, BQStandardName(line.standard));
    m_table->SetCellRenderer(row, kColumnStandard, new CheckNameRenderer(this));
    m_table->SetReadOnly(row, kColumnStandard);
    const std::vector<wxString> choices = BQThresholdChoices();
    m_table->SetCellEditor(row, kColumnThreshold,
                           new wxGridCellChoiceEditor(wxArrayString(choices.size(), choices.data()), false));
    m_table->SetCellValue(row, kColumnThreshold, BQThresholdText(line.threshold));
    m_table->SetCellValue(row, kColumnStable, BQStableGrades(line.threshold));
    m_table->SetCellValue(row, kColumnUnstable, BQUnstableGrades(line.threshold));
    m_table->SetReadOnly(row, kColumnStable);
    m_table->SetReadOnly(row, kColumnUnstable);
}

void CBQDlg::ToggleEnabled(int line) {
    if (line < 0 || size_t(line) >= m_enabled.size()) return;
    m_enabled[size_t(line)] = m_enabled[size_t(line)] == 1 ? 0 : 1;
    m_table->RefreshBlock(line, kColumnStandard, line, kColumnStandard);
    StoreValue();
}

void CBQDlg::ChooseThreshold(int line, const wxString& text) {
    if (line < 0 || line >= Lines()) return;
    const int threshold = BQThresholdFromText(text);
    m_table->SetCellValue(line, kColumnThreshold, text);
    m_table->SetCellValue(line, kColumnStable, BQStableGrades(threshold));
    m_table->SetCellValue(line, kColumnUnstable, BQUnstableGrades(threshold));
    StoreValue();
}

void CBQDlg::StoreValue() {
    std::vector<BQLine> lines;
    for (int row = 0; row < Lines(); ++row)
        lines.push_back({BQStandardFromName(m_table->GetCellValue(row, kColumnStandard)), m_enabled[size_t(row)],
                         BQThresholdFromText(m_table->GetCellValue(row, kColumnThreshold))});
    const wxString value = FormatBQValue(lines);
    if (!m_item) return;
    m_item->SetValue(value, value);
    m_item->RefreshChangedMark();
}

void CBQDlg::RecalcLayout() {
    if (m_table) m_table->SetSize(GetClientSize());
}

CControlBase* CBQControl::CreateInstance() { return new (std::nothrow) CBQControl; }

CBQControl::CBQControl() {
    SetRowHeight(ScaleToScreen(120));
    SetValueWidth(ScaleToScreen(204));
}

CBQControl::~CBQControl() { DestroyWindow(m_dialog.get()); }

bool CBQControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CBQDlg(GetPage(), AllocateWindowId(), item);
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    return true;
}

void CBQControl::ShowValue(int kind) {
    if (m_dialog) m_dialog->LoadValue(kind);
    SetChangedMark(false);
}

void CBQControl::Layout(const RowRect& rect) { LayoutEmbeddedDialog(*this, m_dialog.get(), rect); }

#include "platform/data_source.h"

#include <algorithm>

namespace didur {

// ---------------------------------------------------------------------------
// TDataSource

TDataSource::~TDataSource() {
  const auto links = links_;
  for (TDataLink* l : links) l->SetDataSource(nullptr);
  SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataset) {
  if (dataset_ == dataset) return;
  if (dataset_ != nullptr) dataset_->RemoveDataSource(this);
  dataset_ = dataset;
  if (dataset_ != nullptr) dataset_->AddDataSource(this);
  UpdateState();
}

void TDataSource::SetEnabled(bool value) {
  enabled_ = value;
  UpdateState();
}

void TDataSource::UpdateState() {
  const DataSetState now =
      (enabled_ && dataset_ != nullptr) ? dataset_->State() : DataSetState::Inactive;
  if (now == state_) return;
  state_ = now;
  const auto links = links_;
  for (TDataLink* l : links) l->UpdateState();
  if (OnStateChange) OnStateChange(*this);
}

void TDataSource::DataEvent(DataEventKind event, TField* field, int info) {
  if (event == DataEventKind::UpdateState) {
    UpdateState();
    return;
  }
  if (state_ == DataSetState::Inactive) return;
  const auto links = links_;
  for (TDataLink* l : links) l->DataEvent(event, field, info);
  switch (event) {
    case DataEventKind::FieldChange:
      if (OnDataChange) OnDataChange(*this, field);
      break;
    case DataEventKind::RecordChange:
    case DataEventKind::DataSetChange:
    case DataEventKind::DataSetScroll:
    case DataEventKind::LayoutChange:
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case DataEventKind::UpdateRecord:
      if (OnUpdateData) OnUpdateData(*this);
      break;
    default: break;
  }
}

void TDataSource::AddLink(TDataLink* link) {
  links_.push_back(link);
  if (dataset_ != nullptr) dataset_->UpdateBufferCount();
}

void TDataSource::RemoveLink(TDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  if (dataset_ != nullptr) dataset_->UpdateBufferCount();
}

// ---------------------------------------------------------------------------
// TDataLink

TDataLink::~TDataLink() {
  if (source_ != nullptr) source_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source_ == source) return;
  if (source_ != nullptr) source_->RemoveLink(this);
  source_ = source;
  if (source_ != nullptr) source_->AddLink(this);
  UpdateState();
}

void TDataLink::UpdateState() {
  SetActive(source_ != nullptr && source_->State() != DataSetState::Inactive);
  const bool editing = active_ && (source_->State() == DataSetState::Edit || source_->State() == DataSetState::Insert);
  if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
}

void TDataLink::SetActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  if (value) {
    const TDataSet* ds = DataSet();
    first_record_ = std::max(0, ds->active_record_ - buffer_count_ + 1);
  } else {
    first_record_ = 0;
  }
  ActiveChanged();
}

void TDataLink::SetBufferCount(int value) {
  value = std::max(1, value);
  if (value == buffer_count_) return;
  buffer_count_ = value;
  if (TDataSet* ds = DataSet()) ds->UpdateBufferCount();
}

int TDataLink::ActiveRecord() const {
  const TDataSet* ds = DataSet();
  return (ds != nullptr && active_) ? ds->active_record_ - first_record_ : 0;
}

void TDataLink::SetActiveRecord(int value) {
  TDataSet* ds = DataSet();
  if (ds != nullptr && active_) ds->active_record_ = value + first_record_;
}

int TDataLink::RecordCount() const {
  const TDataSet* ds = DataSet();
  if (ds == nullptr || !active_) return 0;
  return std::clamp(ds->record_count_ - first_record_, 0, buffer_count_);
}

bool TDataLink::Edit() {
  if (source_ != nullptr && source_->State() == DataSetState::Browse) source_->DataSet()->Edit();
  return editing_;
}

int TDataLink::UpdateRange(int shift) {
  // Keep this link's window over the same records (the dataset's buffers
  // moved by shift), the active one inside it and no empty rows at its end
  // while records would fill them.
  const TDataSet* ds = DataSet();
  const int active = ds->active_record_;
  const int before = first_record_ + shift;
  int first = before;
  if (active > first + buffer_count_ - 1) first = active - buffer_count_ + 1;
  if (active < first) first = active;
  first_record_ = std::max(0, std::min(first, std::max(0, ds->record_count_ - buffer_count_)));
  return first_record_ - before;
}

void TDataLink::DataEvent(DataEventKind event, TField* field, int info) {
  if (!active_) return;
  switch (event) {
    case DataEventKind::FieldChange:
    case DataEventKind::RecordChange: RecordChanged(field); break;
    case DataEventKind::DataSetChange:
    case DataEventKind::DataSetScroll:
    case DataEventKind::LayoutChange: {
      const int distance = UpdateRange(info);
      if (event == DataEventKind::DataSetChange)
        DataSetChanged();
      else if (event == DataEventKind::DataSetScroll)
        DataSetScrolled(distance);
      else
        LayoutChanged();
      break;
    }
    case DataEventKind::UpdateRecord: UpdateData(); break;
    case DataEventKind::CheckBrowseMode: CheckBrowseMode(); break;
    case DataEventKind::UpdateState: break;
  }
}

// ---------------------------------------------------------------------------
// TMasterDataLink

void TMasterDataLink::SetFieldNames(const std::string& names) {
  if (names == field_names_) return;
  field_names_ = names;
  ActiveChanged();
}

void TMasterDataLink::ActiveChanged() {
  fields_.clear();
  if (Active()) {
    try {
      fields_ = DataSet()->GetFieldList(field_names_);
    } catch (...) {
      fields_.clear();
      throw;
    }
  }
  if (!detail_->Active()) return;
  if (Active() && !fields_.empty()) {
    if (OnMasterChange) OnMasterChange();
  } else if (OnMasterDisable) {
    OnMasterDisable();
  }
}

void TMasterDataLink::CheckBrowseMode() {
  // The detail's pending change belongs to the master's current record.
  if (detail_->Active()) detail_->CheckBrowseMode();
}

void TMasterDataLink::RecordChanged(TField* field) {
  if (!detail_->Active() || fields_.empty()) return;
  if (field != nullptr && std::find(fields_.begin(), fields_.end(), field) == fields_.end()) return;
  if (OnMasterChange) OnMasterChange();
}

}  // namespace didur

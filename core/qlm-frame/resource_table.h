// The pixels and files behind the resource ids that frames name: atlas pages, the media of what is
// on air, and media lent for a preview. Any thread. What the renderer borrows stays readable until
// it is released, whatever becomes of it here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/include/quillmere.h"
#include "core/qlm-live/host.h"

namespace qlm_frame {

class ResourceTable final : public qlm_live::MediaResources, public qlm_live::AtlasPages {
 public:
  // Keeps a medium available to the renderer for as long as it lives. It must not outlive its table.
  class [[nodiscard]] MediaLoan {
   public:
    // How often the renderer has fetched it.
    [[nodiscard]] std::uint64_t reads() const;

   private:
    friend class ResourceTable;
    struct Return {
      qlm_domain::MediaId media;
      void operator()(ResourceTable* table) const { table->return_media(media); }
    };

    MediaLoan(ResourceTable& table, qlm_domain::MediaId media) : table_(&table, Return{media}) {}

    std::unique_ptr<ResourceTable, Return> table_;
  };

  // The table does not keep the page alive: it is served for as long as an atlas or a scene holds it.
  void publish(const qlm_text::SharedPage& page) override;

  // Lets go of supplied media that the demand no longer names.
  std::vector<qlm_live::MediaDemand> wanted(std::span<const qlm_live::MediaDemand> demand) override;
  // Dropped unless the latest demand asks for it, as that kind.
  void supply(qlm_live::MediaResource resource) override;

  // Loans of one id nest and share the first one's data.
  MediaLoan lend_media(qlm_live::MediaResource resource);

  // Each answer is a borrow, to be ended with `resource_release`.
  std::optional<QlmResourceData> resource_get(std::uint64_t resource);
  void resource_release(std::uint64_t resource);
  // Why `resource_get` found nothing.
  [[nodiscard]] std::string resource_detail(std::uint64_t resource) const;

 private:
  using SharedMedia = std::shared_ptr<const qlm_live::MediaResource>;

  struct Loan {
    SharedMedia media;
    std::uint32_t lenders = 0;
    std::uint64_t reads = 0;
  };

  // A release names only the id, so every version lent under it is kept until the last one.
  struct Borrow {
    std::uint64_t count = 0;
    std::vector<std::shared_ptr<const void>> held;
  };

  [[nodiscard]] qlm_text::SharedPage find_page(std::uint64_t resource) const;
  SharedMedia fetch_media(qlm_domain::MediaId media);
  void begin_borrow(std::uint64_t resource, std::shared_ptr<const void> data);
  void return_media(qlm_domain::MediaId media);

  mutable std::mutex mutex_;
  // Two atlases that drew the same glyphs have a page each, under one id.
  std::multimap<std::uint64_t, std::weak_ptr<const qlm_text::AtlasPage>> pages_;
  std::map<qlm_domain::MediaId, std::optional<qlm_domain::MediaKind>> wanted_;
  std::map<qlm_domain::MediaId, SharedMedia> supplied_;
  std::map<qlm_domain::MediaId, Loan> loans_;
  std::map<std::uint64_t, Borrow> borrows_;
};

using MediaLoan = ResourceTable::MediaLoan;

}  // namespace qlm_frame

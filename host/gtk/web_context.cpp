/*
 * Chooses the storage folders and builds a web context on them. The data folder is created and
 * announced first, then the context is made, and last the asset scheme is marked secure and
 * CORS-enabled and gets its handler, all before a caller can load a page.
 */
#include "web_context.h"

#include "app_config.h"
#include "gtk/asset_scheme.h"
#include "gtk/gtk_desktop.h"

namespace ovix::host {

StorageDirs default_storage_dirs() {
    const std::string folder(kDataFolder);
    gchar* data = g_build_filename(g_get_user_data_dir(), folder.c_str(), nullptr);
    gchar* cache = g_build_filename(g_get_user_cache_dir(), folder.c_str(), nullptr);
    // The strings copy the GLib buffers, which can then be freed.
    StorageDirs dirs{data, cache};
    g_free(data);
    g_free(cache);
    return dirs;
}

WebKitWebContext* create_web_context(const StorageDirs& dirs) {
    // 0700 keeps newly made folders private to the user.
    g_mkdir_with_parents(dirs.data.c_str(), 0700);
    set_data_folder(dirs.data);
    WebKitWebsiteDataManager* data =
        webkit_website_data_manager_new("base-data-directory", dirs.data.c_str(),
                                        "base-cache-directory", dirs.cache.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    // The context keeps its own reference to the manager.
    g_object_unref(data);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    const std::string scheme(kAssetScheme);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    register_asset_scheme(context);
    return context;
}

}  // namespace ovix::host

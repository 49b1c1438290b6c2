# The pages are bundled from the node modules that ./scripts/setup installs. Without them the
# build would stop deep inside the bundling step with a module-resolution error that names no
# remedy, so the configure step stops first and says which command fills them in.

# sorvani_require_page_modules(WEB_DIR): WEB_DIR holds the pages' package.json.
function(sorvani_require_page_modules web_dir)
  foreach(module esbuild @polymer/polymer)
    if(NOT EXISTS "${web_dir}/node_modules/${module}/package.json")
      message(FATAL_ERROR
        "The pages' node modules are missing (no ${module} in ${web_dir}/node_modules).\n"
        "Run ./scripts/setup in the source folder first; it installs them with npm ci.")
    endif()
  endforeach()
endfunction()

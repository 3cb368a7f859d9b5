# The suite's icons come from the Breeze theme (Debian package
# breeze-icon-theme, LGPL-3.0-or-later). The chosen SVG files are embedded at
# build time through a resource file generated here, so the suite looks the
# same on every desktop, whatever theme the user runs.
set(TESSALY_ICON_THEME_DIR /usr/share/icons/breeze CACHE PATH
    "Folder of the Breeze icon theme whose SVG files the suite embeds")

# The 16-pixel designs are drawn from vectors at every size and pixel ratio.
set(TESSALY_ICON_NAMES
  application-pgp-keys application-x-sqlite3 code-class database-index
  dialog-cancel dialog-information dialog-ok-apply dialog-scripts
  document-edit document-export document-open document-save document-swap
  edit-clear-all edit-delete edit-find edit-rename edit-table-delete-row
  edit-table-insert-row-below emblem-added folder-black folder-blue
  folder-green folder-red format-text-code help-about help-contents
  insert-table media-playback-start media-seek-backward media-seek-forward
  network-connect object
  object-columns server-database table view-filter view-list-tree view-preview
  view-refresh view-sort-ascending view-visible window
  document-new document-save-as image-svg+xml image-x-generic note run-build zoom-fit-best zoom-in zoom-out
)
set(TESSALY_ICON_CATEGORIES actions places mimetypes status emblems apps categories devices)

# Writes <output> listing every icon as ":/icons/<name>.svg"; stops the
# configuration with a clear message when the theme or a file is missing.
function(tessaly_icon_resources output)
  if(NOT EXISTS ${TESSALY_ICON_THEME_DIR}/index.theme)
    message(FATAL_ERROR
      "The Breeze icon theme was not found in ${TESSALY_ICON_THEME_DIR}. "
      "Install the Debian package breeze-icon-theme (scripts/deps installs it) "
      "or point TESSALY_ICON_THEME_DIR at a copy of the theme.")
  endif()
  set(entries "")
  foreach(name IN LISTS TESSALY_ICON_NAMES)
    set(found "")
    foreach(category IN LISTS TESSALY_ICON_CATEGORIES)
      set(candidate ${TESSALY_ICON_THEME_DIR}/${category}/16/${name}.svg)
      if(EXISTS ${candidate})
        set(found ${candidate})
        break()
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "The Breeze icon theme in ${TESSALY_ICON_THEME_DIR} has no 16-pixel icon \"${name}\".")
    endif()
    file(REAL_PATH ${found} real)
    file(READ ${real} head LIMIT 1024)
    if(NOT head MATCHES "<svg[ \t\r\n>]")
      message(FATAL_ERROR "The icon ${real} is not an SVG file.")
    endif()
    string(APPEND entries "    <file alias=\"${name}.svg\">${real}</file>\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT
    "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/icons\">\n${entries}  </qresource>\n</RCC>\n"
    @ONLY)
endfunction()

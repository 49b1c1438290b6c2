// Opened from disk, the location's path is the whole file path: the root is the home
// page's folder, and the home page's own file name is no view name.
const homePage = 'index.html';

/* The path segment after the root, or '' where there is none. */
export function viewNameFromPath(pathname, root) {
  if (typeof pathname !== 'string' || typeof root !== 'string') return '';
  if (!pathname.startsWith(root)) return '';
  const name = pathname.slice(root.length).split('/')[0];
  if (name === homePage) return '';
  try {
    return decodeURIComponent(name);
  } catch (e) {
    return name;
  }
}

// Reading the chosen message file for the requests and for the message tree.

/* The standard Base64 text of the file: what follows the data URL's last comma. */
export function readFileAsBase64(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result);
      resolve(url.slice(url.lastIndexOf(',') + 1));
    };
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

/* The file's bytes read as UTF-8 text and parsed as an XML document. */
export function parseXmlFromBase64(b64file) {
  const binary = atob(b64file);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  const text = new TextDecoder('utf-8').decode(bytes);
  return new DOMParser().parseFromString(text, 'text/xml');
}

import '@polymer/polymer/polymer-element.js';

const template = document.createElement('template');
template.innerHTML = `<dom-module id="shared-styles">
  <template>
    <style>
      h1 {
        margin: 16px 0;
        color: #212121;
        font-size: 22px;
      }
    </style>
  </template>
</dom-module>`;
document.head.appendChild(template.content);
